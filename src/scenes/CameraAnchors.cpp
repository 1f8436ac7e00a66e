/*
 * Works out where a camera must stand to frame a body part. Bounds are gathered from the avatar's
 * meshes in its own space; the caller moves them to world space, mirrors them for a view from
 * behind, and then has them turned into a camera position.
 */
#include "scenes/CameraAnchors.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"
#include "scenes/avatar/AvatarBuilder.h"
#include "scenes/avatar/AvatarSource.h"

namespace Zephron {

namespace {
bool PartCovers(const AvatarPartInfo& info, AvatarBodyPart bodyPart) {
    if (info.bodyPart == bodyPart) return true;
    // The whole skeleton for joints and bones, the whole body for the skin.
    if (bodyPart == AvatarBodyPart::joints || bodyPart == AvatarBodyPart::bones)
        return info.layer == AvatarLayerType::Skeletal;
    // Any other part, the skin included, matches only through its own tag in the first test.
    return false;
}
}  // namespace

Engine::Bounds AvatarPartBounds(AvatarGender gender, AvatarBodyPart bodyPart) {
    // The meshes the avatar is drawn with, not a new build: the boxes of their positions,
    // which give what the positions give without reading a mesh whose contents are to come.
    const std::vector<AvatarPart> parts = AvatarParts(gender);
    const AvatarMeshSet& set = AvatarSource::Meshes(gender);
    bool any = false;
    glm::vec3 lo(0.0f), hi(0.0f);
    const auto widen = [&](const glm::vec3& min, const glm::vec3& max) {
        lo = any ? glm::min(lo, min) : min;
        hi = any ? glm::max(hi, max) : max;
        any = true;
    };
    // Parts, meshes and boxes are matched by index. A piece without a box entry has its positions
    // read instead.
    for (std::size_t i = 0; i < parts.size() && i < set.meshes.size(); ++i) {
        if (!set.meshes[i] || !PartCovers(*parts[i].info, bodyPart)) continue;
        if (i < set.boxes.size()) {
            if (set.boxes[i].any) widen(set.boxes[i].min, set.boxes[i].max);
        } else {
            for (const glm::vec3& p : set.meshes[i]->Positions()) widen(p, p);
        }
    }
    if (!any) {
        // The fallback goes one step at most: if the bladder has no geometry either, the result is
        // an empty box at the origin.
        if (bodyPart != AvatarBodyPart::bladder) return AvatarPartBounds(gender, AvatarBodyPart::bladder);
        return Engine::Bounds::FromMinMax(glm::vec3(0.0f), glm::vec3(0.0f));
    }
    return Engine::Bounds::FromMinMax(lo, hi);
}

glm::vec3 AnchorPosition(const Engine::Bounds& worldBounds, const AnchorView& view) {
    const glm::vec3 size = worldBounds.Size();
    const float tanHalf = std::tan(view.fieldOfView * 0.5f * Engine::Math::RadiansPerDegree);
    const float fill = size.y > 1.0f ? 0.9f : 0.6f;
    // At 40 degrees a part 0.2 tall and 0.1 wide needs about 0.46 for its height and 0.31 for its
    // width, so 0.46 is used, measured from its nearest face.
    const float forHeight = size.y / (fill * 2.0f * tanHalf);
    const float forWidth = size.x / (0.8f * 2.0f * tanHalf * view.aspect);
    const float distance = std::max({forHeight, forWidth, MIN_ANCHOR_DISTANCE});
    const glm::vec3 centre = worldBounds.center;
    return {centre.x, centre.y, worldBounds.Min().z - distance};
}

Engine::Bounds TurnedHalfWay(const Engine::Bounds& worldBounds) {
    Engine::Bounds turned = worldBounds;
    turned.center = glm::vec3(-worldBounds.center.x, worldBounds.center.y, -worldBounds.center.z);
    return turned;
}

}  // namespace Zephron
