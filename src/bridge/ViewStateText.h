#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "bridge/ARAPIViewCatalogue.h"

// Everything a person set in the view, as ZEPHRON_VIEW_STATE carries it and
// NATIVE_RESTORE_VIEW_STATE brings it back: the avatar, the shown layer, the selected
// organ or structure, the colours, the visibility maps, the isolation and x-ray, the
// camera and the avatar's turn, and how the layers' materials look (their fades, the
// organ colours and strengths) so that a restored view stands exactly as captured.
struct ViewState {
    ARAPIViewCatalogue::Gender gender = ARAPIViewCatalogue::Gender::Male;
    ARAPIViewCatalogue::LayerType layer = ARAPIViewCatalogue::LayerType::Organ;
    // The selected organ (brain to prostate), none when no organ is selected.
    ARAPIViewCatalogue::BodyParts organ = ARAPIViewCatalogue::BodyParts::none;
    // The selected muscle, bone or joint (an index of the structures), -1 for none.
    int structure = -1;
    // The host's last organ visibility map; none when it never sent one.
    std::optional<ARAPIViewCatalogue::OrganVisibilityMap> organVisibility;
    // The structures' own colours (8 bits a channel), hidden ones and isolated ones.
    ARAPIViewCatalogue::StructureColourMap colours;
    ARAPIViewCatalogue::StructureList hidden;
    ARAPIViewCatalogue::StructureList isolated;
    float xray = 1.0f;
    glm::vec3 cameraPosition{0.0f};
    glm::quat cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat avatarRotation{1.0f, 0.0f, 0.0f, 0.0f};

    // One shared material of the layers as it is drawn.
    struct MaterialLook {
        std::string name;
        float textureState = 1.0f;
        float fadeInHeight = 0.0f;
        float maxHeight = 0.0f;
        float scale = 1.0f;
        float surfaceDetail = 0.0f;
        Engine::Color colour{1.0f, 1.0f, 1.0f, 1.0f};  // "_Color"
        int renderQueue = 2000;
        // The blending switches: "_Mode", "_ZWrite", "_SrcBlend", "_DstBlend" and the
        // keywords "_ALPHATEST_ON" (1), "_ALPHABLEND_ON" (2), "_ALPHAPREMULTIPLY_ON" (4).
        float mode = 0.0f;
        int zWrite = 1;
        int srcBlend = 1;
        int dstBlend = 0;
        int keywords = 0;
        friend bool operator==(const MaterialLook&, const MaterialLook&) = default;
    };
    std::vector<MaterialLook> looks;
    // The own material copies of the muscles and bones on show (made by their first tap
    // since the layer was chosen, and kept as they were then), one for each shared
    // material they copy; their strength aside, all copies of one material look alike.
    std::vector<MaterialLook> copies;
    // The materials whose surface detail is held at its maximum (organs the host recoloured).
    std::vector<std::string> heldDetail;
    // The active flags of the layers' scene objects, in the order the scene lists them.
    std::vector<bool> groups;
};

// The one-line text of a view state (version 1, "v1;..."), and back. Numbers are
// written so that they read back as the same floats.
namespace ViewStateText {

std::string Format(const ViewState& state);
// Reads a state; false with the error line (what is wrong, quoting it) when the text
// is not a state of version 1, a name is not a structure, or a number is out of range.
bool Parse(std::string_view text, ViewState& state, std::string& error);

}  // namespace ViewStateText
