#pragma once
#include "bridge/ARAPI.h"

namespace Zephron {

// The avatar's gender, anatomy layers and body parts are the host's enumerations.
using AvatarGender = ARAPI::Gender;
using AvatarLayerType = ARAPI::LayerType;
using AvatarBodyPart = ARAPI::BodyParts;

// On which avatars a piece exists.
enum class AvatarGenders { Both, MaleOnly, FemaleOnly };

// The shared material a piece is drawn with: one per kind of tissue, and one
// per organ so that organs can be coloured one by one.
enum class AvatarMaterial {
    Skin,
    Muscle,
    Bone,
    Joint,
    Brain,
    Thyroid,
    Heart,
    Lungs,
    Stomach,
    Liver,
    Bowels,
    Pancreas,
    Kidneys,
    Bladder,
    Prostate,
    Count,
};

}  // namespace Zephron
