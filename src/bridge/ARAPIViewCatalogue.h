#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "bridge/ARAPICatalogue.h"
#include "engine/app/Event.h"
#include "engine/math/Color.h"

struct ViewState;

// The host messages about the view itself, beside the phone's twenty and fifteen: the
// view state, every structure by name, the camera, pictures and readiness. Their IDs,
// the table of structures hosts reach by name, the values the messages carry, and the
// viewer-wide events their handlers raise. Reached as ARAPI (see ARAPI.h).
class ARAPIViewCatalogue : public ARAPICatalogue {
public:
    ARAPIViewCatalogue() = delete;

    // ---- Outbound message IDs (viewer to host) ----
    static constexpr std::int32_t ZEPHRON_VIEW_STATE = 30;
    static constexpr std::int32_t ZEPHRON_VIEW_STATE_RESTORED = 31;
    static constexpr std::int32_t ZEPHRON_STRUCTURES = 32;
    static constexpr std::int32_t ZEPHRON_STRUCTURE_SELECTED = 33;
    static constexpr std::int32_t ZEPHRON_STRUCTURE_TAPPED = 34;
    static constexpr std::int32_t ZEPHRON_CAMERA = 38;
    static constexpr std::int32_t ZEPHRON_CAMERA_CHANGED = 39;
    static constexpr std::int32_t ZEPHRON_PICTURE = 40;
    static constexpr std::int32_t ZEPHRON_FIRST_FRAME = 41;
    static constexpr std::int32_t ZEPHRON_VIEW_DESCRIPTION = 42;

    // ---- Inbound message IDs (host to viewer) ----
    static constexpr std::int32_t NATIVE_REQUEST_VIEW_STATE = 130;
    static constexpr std::int32_t NATIVE_RESTORE_VIEW_STATE = 131;
    static constexpr std::int32_t NATIVE_REQUEST_STRUCTURES = 132;
    static constexpr std::int32_t NATIVE_FOCUS_STRUCTURE = 133;
    static constexpr std::int32_t NATIVE_SET_STRUCTURE_COLOURS = 134;
    static constexpr std::int32_t NATIVE_SET_STRUCTURE_VISIBILITY = 135;
    static constexpr std::int32_t NATIVE_ISOLATE_STRUCTURES = 136;
    static constexpr std::int32_t NATIVE_SET_XRAY = 137;
    static constexpr std::int32_t NATIVE_REQUEST_CAMERA = 138;
    static constexpr std::int32_t NATIVE_SET_CAMERA = 139;
    static constexpr std::int32_t NATIVE_REQUEST_PICTURE = 140;
    static constexpr std::int32_t NATIVE_STEP_VIEW = 141;
    static constexpr std::int32_t NATIVE_SET_REDUCED_MOTION = 142;

    // The sides of a picture the host may ask for, in pixels.
    static constexpr int PICTURE_MIN_SIDE = 16;
    static constexpr int PICTURE_MAX_SIDE = 4096;
    // How far from the origin the host may put the camera, on each axis.
    static constexpr float CAMERA_REACH = 1000.0f;

    // ---- Structures ----
    // On which avatars a structure is: the numbers of ZEPHRON_STRUCTURES.
    enum class StructureGenders : std::int32_t { Male = 0, Female = 1, Both = 2 };

    // One structure as hosts know it: every selectable piece of the avatar (organs,
    // muscles, bones, joints) and the skin.
    struct StructureInfo {
        std::string name;         // the same on both avatars, without ':', ';' or space
        LayerType layer = LayerType::Organ;  // the layer it belongs to (Skin for the skin)
        StructureGenders genders = StructureGenders::Both;
        BodyParts bodyPart = BodyParts::none;  // the organ of an organ piece, else bones/joints/skin/none
        std::string displayName;  // the name the viewer shows for it
    };

    // The viewer's structures, in the order ZEPHRON_STRUCTURES lists them. The scenes
    // give them once they know the avatar; empty before (every name is then unknown).
    static const std::vector<StructureInfo>& Structures() { return s_Structures->list; }
    static void SetStructures(std::vector<StructureInfo> structures);
    // The index of a structure in Structures(), or -1 for a name that is none.
    static int FindStructure(std::string_view name);
    static bool OnAvatar(const StructureInfo& structure, Gender gender) {
        return structure.genders == StructureGenders::Both ||
               static_cast<std::int32_t>(structure.genders) == static_cast<std::int32_t>(gender);
    }

    // Structures by index with a colour or a flag each, in the order the host gave them.
    using StructureColourMap = std::vector<std::pair<int, Engine::Color>>;
    using StructureFlagMap = std::vector<std::pair<int, bool>>;
    using StructureList = std::vector<int>;

    // Where the camera stands and how the avatar is turned, as the camera messages
    // carry it: the camera's position, its rotation as Euler angles (degrees, applied
    // about z, then x, then y) and the avatar's turn about the vertical axis (degrees).
    struct CameraPose {
        glm::vec3 position{0.0f};
        float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
        float avatarYaw = 0.0f;
    };
    // The pose as the camera messages write it: X;Y;Z;PITCH;YAW;ROLL;AVATAR_YAW.
    static std::string FormatCameraPose(const CameraPose& pose);

    // ---- Steps instead of gestures ----
    // One fixed step of the view, as NATIVE_STEP_VIEW names it: the avatar turned, the
    // camera moved in or out, the walk through the shown layer's structures moved on or
    // back, the structure the walk is on selected, the selection ended.
    enum class ViewStep : std::int32_t {
        TurnLeft,
        TurnRight,
        ZoomIn,
        ZoomOut,
        NextStructure,
        PreviousStructure,
        Select,
        Deselect,
    };
    static constexpr int VIEW_STEP_COUNT = 8;
    // The action's name ("turn-left"), and the step of a name (none for another text).
    static const char* ViewStepName(ViewStep step);
    static std::optional<ViewStep> ParseViewStep(std::string_view name);

    // ---- Viewer-wide events ----
    static inline Engine::PerWorld<Engine::Event<ViewStep>> OnStepViewEvent;
    // Raised after the reduced-motion switch (ReducedMotion.h) has been set.
    static inline Engine::PerWorld<Engine::Event<bool>> OnSetReducedMotionEvent;
    static inline Engine::PerWorld<Engine::Event<>> OnRequestViewStateEvent;
    static inline Engine::PerWorld<Engine::Event<const ViewState&>> OnRestoreViewStateEvent;
    // A structure to focus: its index, the camera style (as in NATIVE_ZOOM_TO_OBJECT) and seconds.
    static inline Engine::PerWorld<Engine::Event<int, int, float>> OnFocusStructureEvent;
    // Empty: every structure's own colour back.
    static inline Engine::PerWorld<Engine::Event<const StructureColourMap&>> OnSetStructureColoursEvent;
    static inline Engine::PerWorld<Engine::Event<const StructureFlagMap&>> OnSetStructureVisibilityEvent;
    // Empty: the isolation ends.
    static inline Engine::PerWorld<Engine::Event<const StructureList&>> OnIsolateStructuresEvent;
    static inline Engine::PerWorld<Engine::Event<float>> OnSetXRayEvent;
    static inline Engine::PerWorld<Engine::Event<>> OnRequestCameraEvent;
    // The pose to reach and the seconds to take.
    static inline Engine::PerWorld<Engine::Event<const CameraPose&, float>> OnSetCameraEvent;
    // The picture's width and height in pixels.
    static inline Engine::PerWorld<Engine::Event<int, int>> OnRequestPictureEvent;

private:
    struct StructureTable {
        std::vector<StructureInfo> list;
        std::unordered_map<std::string, int> byName;
    };
    static inline Engine::PerWorld<StructureTable> s_Structures;
};
