#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/app/Event.h"
#include "engine/math/Color.h"

// The host bridge's message catalogue in both directions, the enumerations that
// cross the bridge as decimal numbers, the organ maps of the host's messages and
// the viewer-wide events that the handlers raise. Reached as ARAPI (see ARAPI.h).
class ARAPICatalogue {
public:
    ARAPICatalogue() = delete;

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
    static constexpr bool IsBodyPartNumber(std::int32_t value) { return value >= 0 && value < BODY_PARTS_COUNT; }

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

    // ---- Viewer-wide events ----
    static inline Engine::PerWorld<Engine::Event<>> OnSelectionTutorialCompleteEvent;
    static inline Engine::PerWorld<Engine::Event<>> OnZoomTutorialCompleteEvent;
    static inline Engine::PerWorld<Engine::Event<const std::string&>> OnNativeMessageEvent;
    static inline Engine::PerWorld<Engine::Event<const std::string&, float>> OnARAssetDLProgressEvent;
    static inline Engine::PerWorld<Engine::Event<const std::string&, const std::string&>> OnARAssetDLCompleteEvent;
    static inline Engine::PerWorld<Engine::Event<const std::string&>> OnARAssetDLFailEvent;
    static inline Engine::PerWorld<Engine::Event<int, int, float>> OnZoomtoObjectEvent;
    static inline Engine::PerWorld<Engine::Event<LayerType>> OnLayerSelectEvent;
    static inline Engine::PerWorld<Engine::Event<>> OnDeSelectOrganEvent;
    static inline Engine::PerWorld<Engine::Event<float, float>> OnSetAvatarBoundsEvent;
    static inline Engine::PerWorld<Engine::Event<Gender>> OnSetAvatarGenderEvent;
    static inline Engine::PerWorld<Engine::Event<const OrganColourMap&>> OnSetOrganColourEvent;
    static inline Engine::PerWorld<Engine::Event<>> OnResetOrganColourEvent;
    static inline Engine::PerWorld<Engine::Event<>> OnRequestSelectedLayerEvent;
    static inline Engine::PerWorld<Engine::Event<>> OnRequestZephronResetEvent;
    static inline Engine::PerWorld<Engine::Event<bool>> OnRequestSetARButtonEvent;
    static inline Engine::PerWorld<Engine::Event<bool>> OnRequestHideAvatarEvent;
    static inline Engine::PerWorld<Engine::Event<const OrganVisibilityMap&>> OnSetOrganVisibilityEvent;
    static inline Engine::PerWorld<Engine::Event<>> OnRequestPerformanceEvent;
    static inline Engine::PerWorld<Engine::Event<bool, BodyParts>> OnRequestSelectionTutorialEvent;
    static inline Engine::PerWorld<Engine::Event<bool>> OnRequestZoomTutorialEvent;

    // A single handler slot, not an event: assigning replaces it. Called, when set,
    // after the reply to the host's selected-organ request has been sent.
    using RequestSelectedOrganEvent = std::function<void()>;
    static inline Engine::PerWorld<RequestSelectedOrganEvent> OnRequestSelectedOrganEvent;

    // Writes to the engine's log, at error level when `error` is set, else information.
    static void Log(std::string_view message, bool error);
};
