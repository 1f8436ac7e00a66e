#pragma once
#include <glm/glm.hpp>

#include "engine/graphics/Bounds.h"
#include "scenes/avatar/AvatarTypes.h"

namespace Zephron {

// The bounds of a body part's pieces on an avatar, in the avatar's own space (soles
// at y = 0, facing -z). Joints and bones cover the skeleton, skin the whole body. A
// part the avatar does not have (the female prostate) takes the bladder's bounds.
Engine::Bounds AvatarPartBounds(AvatarGender gender, AvatarBodyPart bodyPart);

// What a camera anchor frames: a camera of this vertical field of view on a screen of
// this width over height, looking along +z.
struct AnchorView {
    float fieldOfView = 40.0f;
    float aspect = 9.0f / 16.0f;  // a phone held upright
};

// Where the camera stands, looking along +z, so that bounds (world space, avatar
// facing the camera) fill the middle of the view: a small part about 60 % of the
// view's height, a tall one 90 %, and never wider than 80 % of its width; it keeps at
// least MIN_ANCHOR_DISTANCE in front of the bounds.
glm::vec3 AnchorPosition(const Engine::Bounds& worldBounds, const AnchorView& view);

// The bounds after the avatar has turned half a turn about the vertical axis through
// the pivot (at the origin): what the camera sees of its back.
Engine::Bounds TurnedHalfWay(const Engine::Bounds& worldBounds);

constexpr float MIN_ANCHOR_DISTANCE = 0.3f;

}  // namespace Zephron
