#pragma once
#include <glm/glm.hpp>

#include "scenes/avatar/AvatarTypes.h"
#include "scenes/avatar/DistanceField.h"

namespace Zephron {

// The proportions of one avatar: landmarks in the avatar's own space, in
// metres, with the soles at y = 0, the body facing -z (towards a camera that
// looks along +z) and its left side at +x. Points of paired limbs are given
// for the left side; the right side is their mirror image.
struct BodyShape {
    AvatarGender gender = AvatarGender::Male;
    float height = 1.75f;
    float scale = 1.0f;  // overall size relative to the male body

    glm::vec3 headCenter{0.0f};  // centre of the cranium
    glm::vec3 headRadii{0.0f};
    glm::vec3 neckBase{0.0f}, neckTop{0.0f};
    float neckRadius = 0.0f;

    // Torso: heights and half widths/depths of the chest, waist and hips.
    float chestY = 0.0f, waistY = 0.0f, pelvisY = 0.0f, crotchY = 0.0f;
    glm::vec3 chestRadii{0.0f}, abdomenRadii{0.0f}, pelvisRadii{0.0f};
    glm::vec3 shoulderGirdleRadii{0.0f};
    float breast = 0.0f;  // breast radius (0 on the male body)
    glm::vec3 breastCenter{0.0f};

    // Left arm, hanging slightly away from the body, palm forwards.
    glm::vec3 shoulder{0.0f}, elbow{0.0f}, wrist{0.0f};
    glm::vec3 handDir{0.0f};   // unit direction from wrist to fingertips
    glm::vec3 handSide{0.0f};  // unit direction across the palm towards the thumb
    float handLength = 0.0f;
    float upperArmRadius = 0.0f, forearmRadius = 0.0f;

    // Left leg.
    glm::vec3 hip{0.0f}, knee{0.0f}, ankle{0.0f};
    glm::vec3 heel{0.0f}, toe{0.0f};
    float thighRadius = 0.0f, calfRadius = 0.0f;

    // Muscle bulk (1 for the male body).
    float muscularity = 1.0f;

    float HeadTop() const { return headCenter.y + headRadii.y; }
};

BodyShape MakeBodyShape(AvatarGender gender);

// The skin's signed distance field, without the hands (they are meshes of
// their own). Without breasts it is the surface the chest muscles follow.
DistanceField MakeSkinField(const BodyShape& body, bool withBreasts = true);

// The grid cell size the skin is extracted at.
constexpr float SKIN_CELL_SIZE = 0.015f;

}  // namespace Zephron
