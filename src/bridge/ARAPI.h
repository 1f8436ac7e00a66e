#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/app/Event.h"
#include "engine/math/Color.h"

// What the rest of the viewer sees of the host bridge: the message catalogue in both
// directions, the dispatcher and its handlers for host messages, the viewer-wide
// events those handlers raise, the senders of messages to the host, and the
// enumerations that cross the bridge as decimal numbers.
class ARAPI {
public:
    ARAPI() = delete;

    // ---- Outbound message IDs (viewer to host) ----
    static constexpr std::int32_t ZEPHRON_STARTUP_COMPLETE = 1;
    static constexpr std::int32_t ZEPHRON_CLOSE = 2;
    static constexpr std::int32_t ZEPHRON_REQUEST_AR_ASSET = 3;
    static constexpr std::int32_t ZEPHRON_ZOOM_RESPONSE = 10;
    static constexpr std::int32_t ZEPHRON_ENTER_AR_MODE = 11;
    static constexpr std::int32_t ZEPHRON_LEAVE_AR_MODE = 12;
    static constexpr std::int32_t ZEPHRON_SELECT_ORGAN = 13;
    static constexpr std::int32_t ZEPHRON_DESELECT_ORGAN = 14;
    static constexpr std::int32_t ZEPHRON_SELECT_LAYER_BUTTON = 15;
    static constexpr std::int32_t ZEPHRON_SELECTED_ORGAN_RESPONSE = 16;
    static constexpr std::int32_t ZEPHRON_SELECTED_LAYER_RESPONSE = 17;
    static constexpr std::int32_t ZEPHRON_AVATAR_VISIBILITY_RESPONSE = 18;
    static constexpr std::int32_t ZEPHRON_GET_PERFORMANCE_RESPONSE = 19;
    static constexpr std::int32_t ZEPHRON_SELECTION_TUTORIAL_COMPLETE = 20;
    static constexpr std::int32_t ZEPHRON_ZOOM_TUTORIAL_COMPLETE = 21;

    // ---- Inbound message IDs (host to viewer) ----
    static constexpr std::int32_t NATIVE_MESSAGE = 101;
    static constexpr std::int32_t NATIVE_AR_ASSET_DL_PROGRESS = 102;
    static constexpr std::int32_t NATIVE_AR_ASSET_DL_COMPLETE = 103;
    static constexpr std::int32_t NATIVE_AR_ASSET_DL_FAIL = 104;
    static constexpr std::int32_t NATIVE_ZOOM_TO_OBJECT = 110;
    static constexpr std::int32_t NATIVE_ON_LAYER_SELECT = 111;
    static constexpr std::int32_t NATIVE_ON_DESELECT_ORGAN = 112;
    static constexpr std::int32_t NATIVE_SET_SCREEN_BOUNDS = 113;
    static constexpr std::int32_t NATIVE_SET_AVATAR_GENDER = 114;
    static constexpr std::int32_t NATIVE_SET_ORGAN_COLOURS = 115;
    static constexpr std::int32_t NATIVE_RESET_ORGAN_COLOURS = 116;
    static constexpr std::int32_t NATIVE_REQUEST_SELECTED_ORGAN = 117;
    static constexpr std::int32_t NATIVE_REQUEST_SELECTED_LAYER = 118;
    static constexpr std::int32_t NATIVE_REQUEST_ZEPHRON_RESET = 119;
    static constexpr std::int32_t NATIVE_ENABLE_AR_BUTTON = 120;
    static constexpr std::int32_t NATIVE_REQUEST_SET_AVATAR_VISIBILITY = 121;
    static constexpr std::int32_t NATIVE_SET_ORGAN_VISIBILITY = 122;
    static constexpr std::int32_t NATIVE_REQUEST_GET_PERFORMANCE = 123;
    static constexpr std::int32_t NATIVE_REQUEST_SELECTION_TUTORIAL = 124;
    static constexpr std::int32_t NATIVE_REQUEST_ZOOM_TUTORIAL = 125;

    // ---- Enumerations that cross the bridge ----
    enum class BodyParts : std::int32_t {
        brain = 0,
        thyroid = 1,
        heart = 2,
        lungs = 3,
        stomach = 4,
        liver = 5,
        bowels = 6,
        pancreas = 7,
        kidneys = 8,
        bladder = 9,
        prostate = 10,
        joints = 11,
        bones = 12,
        skin = 13,
        none = 14,
    };
    // The number of BodyParts values; organ numbers 0 to BODY_PARTS_COUNT - 1 are valid.
    static constexpr std::int32_t BODY_PARTS_COUNT = 15;

    enum class LayerType : std::int32_t {
        Organ = 0,
        Skeletal = 1,
        Muscular_Superficial = 2,
        Muscular_Intermediate = 3,
        Muscular_Deep = 4,
        Skin = 5,
    };

    enum class Gender : std::int32_t { Male = 0, Female = 1 };

    enum class ZoomToObjectErrorCode : std::int32_t { Success = 0, InvalidParams = 1, ZephronError = 2 };

    // The enumeration name of a value ("heart"), or its number when it has none.
    static std::string ToString(BodyParts value);
    static std::string ToString(LayerType value);
    static std::string ToString(Gender value);
    static std::string ToString(ZoomToObjectErrorCode value);

    // Thrown when an organ map is given the same organ twice.
    class DuplicateOrganError : public std::invalid_argument {
    public:
        explicit DuplicateOrganError(BodyParts organ);
        BodyParts Organ() const { return m_Organ; }

    private:
        BodyParts m_Organ;
    };

    // A map from body part to a value, built by a handler for one host message.
    // Entries keep the order in which they were added; adding an organ that is
    // already present fails with DuplicateOrganError.
    template <class V>
    class OrganMap {
    public:
        struct Entry {
            BodyParts key;
            V value;
        };

        OrganMap() { m_Index.fill(-1); }

        void Add(BodyParts key, const V& value) {
            const std::size_t slot = Slot(key);
            if (m_Index[slot] >= 0) throw DuplicateOrganError(key);
            m_Index[slot] = static_cast<std::int8_t>(m_Count);
            m_Entries[m_Count++] = Entry{key, value};
        }
        // Adds the organ or replaces its value.
        void Set(BodyParts key, const V& value) {
            const std::size_t slot = Slot(key);
            if (m_Index[slot] >= 0) m_Entries[static_cast<std::size_t>(m_Index[slot])].value = value;
            else Add(key, value);
        }
        bool Contains(BodyParts key) const { return Find(key) != nullptr; }
        const V* Find(BodyParts key) const {
            const auto slot = static_cast<std::int32_t>(key);
            if (slot < 0 || slot >= BODY_PARTS_COUNT || m_Index[static_cast<std::size_t>(slot)] < 0) return nullptr;
            return &m_Entries[static_cast<std::size_t>(m_Index[static_cast<std::size_t>(slot)])].value;
        }
        bool TryGetValue(BodyParts key, V& value) const {
            const V* found = Find(key);
            if (found) value = *found;
            return found != nullptr;
        }
        std::size_t Count() const { return m_Count; }
        bool Empty() const { return m_Count == 0; }

        const Entry* begin() const { return m_Entries.data(); }
        const Entry* end() const { return m_Entries.data() + m_Count; }

        friend bool operator==(const OrganMap& a, const OrganMap& b) {
            if (a.m_Count != b.m_Count) return false;
            for (const Entry& e : a) {
                const V* other = b.Find(e.key);
                if (!other || !(*other == e.value)) return false;
            }
            return true;
        }

    private:
        static std::size_t Slot(BodyParts key) {
            const auto slot = static_cast<std::int32_t>(key);
            if (slot < 0 || slot >= BODY_PARTS_COUNT) throw std::out_of_range("Organ number out of range for an organ map");
            return static_cast<std::size_t>(slot);
        }

        std::array<Entry, BODY_PARTS_COUNT> m_Entries{};
        std::array<std::int8_t, BODY_PARTS_COUNT> m_Index{};
        std::size_t m_Count = 0;
    };
    using OrganColourMap = OrganMap<Engine::Color>;
    using OrganVisibilityMap = OrganMap<bool>;

    // ---- Subscriber types of the events ----
    using SelectionTutorialCompleteEvent = std::function<void()>;
    using ZoomTutorialCompleteEvent = std::function<void()>;
    using NativeMessageEvent = std::function<void(const std::string& message)>;
    using ARAssetDLProgressEvent = std::function<void(const std::string& markerID, float progress)>;
    using ARAssetDLCompleteEvent = std::function<void(const std::string& markerID, const std::string& path)>;
    using ARAssetDLFailEvent = std::function<void(const std::string& markerID)>;
    using ZoomToObjectEvent = std::function<void(int objectID, int transitionType, float duration)>;
    using LayerSelectEvent = std::function<void(LayerType layerType)>;
    using DeSelectOrganEvent = std::function<void()>;
    using SetAvatarBoundsEvent = std::function<void(float y, float height)>;
    using SetAvatarGenderEvent = std::function<void(Gender avatarGender)>;
    using SetOrganColourEvent = std::function<void(const OrganColourMap& materialMap)>;
    using ResetOrganColourEvent = std::function<void()>;
    using RequestSelectedLayerEvent = std::function<void()>;
    using RequestZephronResetEvent = std::function<void()>;
    using RequestSetARButtonEvent = std::function<void(bool active)>;
    using RequestHideAvatarEvent = std::function<void(bool active)>;
    using SetOrganVisibilityEvent = std::function<void(const OrganVisibilityMap& visibilityMap)>;
    using RequestPerformanceEvent = std::function<void()>;
    using RequestSelectionTutorialEvent = std::function<void(bool enable, BodyParts bodyPart)>;
    using RequestZoomTutorialEvent = std::function<void(bool enable)>;
    using RequestSelectedOrganEvent = std::function<void()>;

    // ---- Viewer-wide events ----
    static inline Engine::Event<> OnSelectionTutorialCompleteEvent;
    static inline Engine::Event<> OnZoomTutorialCompleteEvent;
    static inline Engine::Event<const std::string&> OnNativeMessageEvent;
    static inline Engine::Event<const std::string&, float> OnARAssetDLProgressEvent;
    static inline Engine::Event<const std::string&, const std::string&> OnARAssetDLCompleteEvent;
    static inline Engine::Event<const std::string&> OnARAssetDLFailEvent;
    static inline Engine::Event<int, int, float> OnZoomtoObjectEvent;
    static inline Engine::Event<LayerType> OnLayerSelectEvent;
    static inline Engine::Event<> OnDeSelectOrganEvent;
    static inline Engine::Event<float, float> OnSetAvatarBoundsEvent;
    static inline Engine::Event<Gender> OnSetAvatarGenderEvent;
    static inline Engine::Event<const OrganColourMap&> OnSetOrganColourEvent;
    static inline Engine::Event<> OnResetOrganColourEvent;
    static inline Engine::Event<> OnRequestSelectedLayerEvent;
    static inline Engine::Event<> OnRequestZephronResetEvent;
    static inline Engine::Event<bool> OnRequestSetARButtonEvent;
    static inline Engine::Event<bool> OnRequestHideAvatarEvent;
    static inline Engine::Event<const OrganVisibilityMap&> OnSetOrganVisibilityEvent;
    static inline Engine::Event<> OnRequestPerformanceEvent;
    static inline Engine::Event<bool, BodyParts> OnRequestSelectionTutorialEvent;
    static inline Engine::Event<bool> OnRequestZoomTutorialEvent;

    // A single handler slot, not an event: assigning replaces it. Called, when set,
    // after the reply to the host's selected-organ request has been sent.
    static inline RequestSelectedOrganEvent OnRequestSelectedOrganEvent;

    // Removes every subscriber of every viewer-wide event and empties the selected-organ
    // slot (a fresh process state, for tests and the fuzz target).
    static void ClearAllEvents();

    // ---- Dispatcher ----
    using APIFunction = void (*)(const std::string& param);

    // Dispatches one host message to its handler; an unknown ID is logged as an error.
    // A failure that escapes the handler propagates to the caller.
    static void HandleNativeCall(std::int32_t enumNumber, const std::string& param);
    // The dispatch table (empty until the first dispatch).
    static const std::unordered_map<std::int32_t, APIFunction>& APIFunctions() { return m_APIFunctions; }
    static bool HasInit() { return m_bHasInit; }

    // Writes to the engine's log, at error level when `error` is set, else information.
    static void Log(std::string_view message, bool error);

    // ---- Handlers of host messages (see the inbound IDs) ----
    static void MessageFromNative(const std::string& param);
    static void ARAssetDLProgress(const std::string& param);
    static void ARAssetDLComplete(const std::string& param);
    static void ARAssetDLFail(const std::string& param);
    static void ZoomToObject(const std::string& param);
    static void LayerSelected(const std::string& param);
    static void DeselectOrgan(const std::string& param);
    static void SetAvatarBounds(const std::string& param);
    static void SetAvatarGender(const std::string& param);
    static void SetOrganColours(const std::string& param);
    static void ResetOrgans(const std::string& param);
    static void SelectedOrganRequest(const std::string& param);
    static void SelectedLayerRequest(const std::string& param);
    static void ResetZephron(const std::string& param);
    static void SetARButtonEnabled(const std::string& param);
    static void SetAvatarHidden(const std::string& param);
    static void SetOrganVisibility(const std::string& param);
    static void GetPerformanceRequest(const std::string& param);
    static void RequestSelectionTutorial(const std::string& param);
    static void RequestZoomTutorial(const std::string& param);

    // ---- Senders of messages to the host ----
    static void StartupComplete();
    static void ZoomResponse(ZoomToObjectErrorCode response);
    static void EnterARMode();
    static void LeaveARMode();
    static void SelectOrgan(BodyParts organ);
    static void DeSelectOrgan();
    static void SelectLayerButton();
    static void SelectedOrganResponse();
    static void SelectedLayerResponse(LayerType layer);
    static void AvatarVisibilityResponse(bool active);
    static void GetPerformanceResponse(const std::string& response);
    static void SelectionTutorialComplete();
    static void ZoomTutorialComplete();
    // Ends the selection tutorial from inside the viewer, as the host's request to end it does.
    static void CancelSelectionTutorial();

private:
    static void Init();
    static void Send(std::int32_t id, const std::vector<std::string>& fields);

    static inline std::unordered_map<std::int32_t, APIFunction> m_APIFunctions;
    static inline bool m_bHasInit = false;
};
