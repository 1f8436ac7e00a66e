// The view messages on the built-in viewer scene: every structure by name (listed,
// focused, coloured, hidden, isolated, on both avatars), taps that report the
// structure they select, the x-ray, and the camera pose asked for, set and reported
// when it comes to rest.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "anatomy/LayerManagement.h"
#include "anatomy/ObjectPropertyHandler.h"
#include "bridge/ARAPI.h"
#include "bridge/CommunicationManager.h"
#include "bridge/RecordingHostLink.h"
#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/graphics/Renderer.h"
#include "engine/math/Rotation.h"
#include "engine/scene/SceneManager.h"
#include "engine/touch/Input.h"
#include "engine/view/Camera.h"
#include "scenes/AddHostView.h"
#include "scenes/BuiltinScenes.h"
#include "scenes/avatar/AvatarParts.h"
#include "selection/OrganPropertyHandler.h"
#include "selection/StructureControl.h"

namespace {

using Call = RecordingHostLink::Call;
using KeltavoAR::StructureControl;
using Layer = ARAPI::LayerType;

// Drives the loaded viewer scene purely through host messages and queued fingers, then compares
// the messages recorded in reply with the state of the scene. A test normally calls Send, which
// delivers a message and steps the world one frame, and then reads the recorded calls through
// SentOf and the scene objects through Piece or Pieces. Structures are addressed by one index,
// shared by the list of ARAPI and the control's own table. Simulated time advances only through
// Frames, so waits are counted in frames of 1/60 s. Tests clear the recorded calls just before the
// step they examine, while logged errors add up from SetUp on.
class HostView : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Application::SetAuthoring(false);
        // The sink captures this fixture, so TearDown must put the previous one back before the
        // fixture is destroyed. Warnings count as errors here too, since only Info is let through.
        m_Previous = Engine::Log::SetSink([this](Engine::LogLevel level, std::string text) {
            if (level != Engine::LogLevel::Info) errors.push_back(std::move(text));
        });
        Engine::Screen::SetSize(540, 960);
        Zephron::RegisterBuiltinScenes();
        Engine::SceneManager::LoadScene(KeltavoAR::VIEWER_SCENE);
        Frames(2);
        Send(ARAPI::NATIVE_SET_SCREEN_BOUNDS, "0;1");
        Send(ARAPI::NATIVE_SET_ORGAN_VISIBILITY, "0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1");
        // Loading and the two messages above may already have produced calls; a test that compares
        // the whole record needs it to start empty.
        host.Clear();
    }
    void TearDown() override {
        // Unloading comes before the sink is restored, so what the scene logs while it goes down
        // still reaches this fixture and not the previous sink.
        Engine::SceneManager::Unload();
        Engine::Log::SetSink(m_Previous);
    }
    // The step is fixed, so frame counts translate directly into simulated seconds: 30 frames are
    // 0.5 s, whatever the speed of the machine.
    static void Frames(int n) { Engine::World::Current().Run(n, 1.0f / 60.0f); }
    static void Send(int id, const std::string& param) {
        CommunicationManager::SendMessageToAR(id, param);
        Frames(1);
    }
    static StructureControl& Control() { return *StructureControl::Instance(); }
    static const std::vector<ARAPI::StructureInfo>& All() { return ARAPI::Structures(); }
    static int Index(const std::string& name) { return ARAPI::FindStructure(name); }
    // Returns null when the structure has no object on that avatar. The index is not checked: a
    // negative one would turn into a huge position in the cast, so look names up and check them
    // first.
    static Engine::SceneObject* Piece(int structure, ARAPI::Gender gender) {
        const auto& s = Control().m_Structures[static_cast<std::size_t>(structure)];
        return (gender == ARAPI::Gender::Male ? s.male : s.female).Get();
    }
    // Leaves out the avatar that lacks the structure, so callers can use the pointers without a
    // null check. A structure found on one avatar gives one entry.
    static std::vector<Engine::SceneObject*> Pieces(int structure) {
        std::vector<Engine::SceneObject*> out;
        for (auto g : {ARAPI::Gender::Male, ARAPI::Gender::Female})
            if (Engine::SceneObject* p = Piece(structure, g)) out.push_back(p);
        return out;
    }
    // The ids and parameters sent since the last Clear, of the given ids only.
    std::vector<Call> SentOf(std::initializer_list<int> ids) const {
        // Keeps the order of sending and keeps repeats, so comparing the result with a list checks
        // sequence and number as well as content.
        std::vector<Call> out;
        for (const Call& c : host.Calls())
            if (std::find(ids.begin(), ids.end(), c.id) != ids.end()) out.push_back(c);
        return out;
    }
    // The pixel holds only for the camera as it stands now; work it out after the camera has
    // settled and directly before the tap.
    static glm::vec2 PixelOf(Engine::SceneObject* piece) {
        const glm::vec3 c = piece->FindComponent<Engine::Renderer>()->WorldBounds().center;
        const glm::vec3 p = Engine::Camera::Main()->ProjectToPixels(c);
        return {p.x, p.y};
    }
    // Down and up are queued in separate frames, so the world sees a press and then a release. The
    // 30 frames afterwards make 0.5 s, so two calls in a row count as two single taps.
    static void Tap(glm::vec2 p) {
        Engine::Input::QueueFinger(0, Engine::FingerAction::Down, p);
        Frames(1);
        Engine::Input::QueueFinger(0, Engine::FingerAction::Up, p);
        Frames(30);  // past the 0.3 s wait for a double tap
    }
    // The camera where the structure's focus puts it, with nothing selected.
    void ViewFrom(int structure) {
        const auto& s = Control().m_Structures[static_cast<std::size_t>(structure)];
        // The fields are position, pitch, yaw, roll, the avatar's yaw and the duration in seconds.
        // A structure seen from behind is reached by turning the avatar 180 degrees. A focus
        // message would not do here, because it selects the structure and the next tap would then
        // deselect it.
        Send(ARAPI::NATIVE_SET_CAMERA,
             fmt::format("{};{};{};0;0;0;{};0", s.maleView.x, s.maleView.y, s.maleView.z, s.fromBehind ? 180 : 0));
        Frames(2);
    }

    RecordingHostLink host;
    // Texts of log entries above Info, in order. It is never cleared, so a test that expects an
    // exact number also covers what was logged during loading.
    std::vector<std::string> errors;
    Engine::Log::Sink m_Previous;
};

TEST_F(HostView, TheStructuresAreTheSkinAndEverySelectablePieceWithTheNamesTheViewerShows) {
    const auto& all = All();
    // Stops the test here if the list is short, before front() and the lookups by index below rely
    // on its entries.
    ASSERT_GT(all.size(), 200u);
    EXPECT_EQ(all.front().name, "Skin");
    EXPECT_EQ(all.front().layer, Layer::Skin);
    int organs = 0, bones = 0, muscles = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const ARAPI::StructureInfo& s = all[i];
        // Names travel inside messages that use ':' and ';' as separators, so either character in
        // a name would split it. Display names are held to the same rule but may contain spaces,
        // as in "Right Lung".
        EXPECT_EQ(s.name.find_first_of(":; "), std::string::npos) << s.name;
        EXPECT_EQ(s.displayName.find_first_of(":;"), std::string::npos) << s.displayName;
        // With a name used twice, the lookup could return only one of the two positions, and the
        // other entry would fail here.
        EXPECT_EQ(ARAPI::FindStructure(s.name), static_cast<int>(i)) << "each name once: " << s.name;
        const int index = static_cast<int>(i);
        EXPECT_EQ(Piece(index, ARAPI::Gender::Male) != nullptr, ARAPI::OnAvatar(s, ARAPI::Gender::Male)) << s.name;
        EXPECT_EQ(Piece(index, ARAPI::Gender::Female) != nullptr, ARAPI::OnAvatar(s, ARAPI::Gender::Female)) << s.name;
        for (Engine::SceneObject* piece : Pieces(index)) {
            if (const auto* label = piece->FindComponent<KeltavoAR::ObjectPropertyHandler>()) {
                // Muscles and bones: the label a tap shows.
                std::string shown = label->ObjectName();
                while (!shown.empty() && shown.back() == ' ') shown.pop_back();
                EXPECT_EQ(s.displayName, shown) << s.name;
            }
        }
        organs += s.layer == Layer::Organ;
        bones += s.layer == Layer::Skeletal;
        // The range test relies on the muscular layers standing next to each other in the enum,
        // from superficial to deep.
        muscles += s.layer >= Layer::Muscular_Superficial && s.layer <= Layer::Muscular_Deep;
    }
    EXPECT_GE(organs, 13);
    EXPECT_GE(bones, 60);
    EXPECT_GE(muscles, 60);
    EXPECT_EQ(all[static_cast<std::size_t>(Index("Prostate"))].genders, ARAPI::StructureGenders::Male);
    EXPECT_EQ(all[static_cast<std::size_t>(Index("Lung_R"))].displayName, "Right Lung");

    Send(ARAPI::NATIVE_REQUEST_STRUCTURES, "");
    const std::vector<Call> sent = SentOf({ARAPI::ZEPHRON_STRUCTURES});
    ASSERT_EQ(sent.size(), 1u);
    // Rebuilds the whole reply: entries of name:layer:genders:displayName joined by ';', in list
    // order. The display name comes last in each entry.
    std::string expected;
    for (const auto& s : all)
        expected += fmt::format("{}{}:{}:{}:{}", expected.empty() ? "" : ";", s.name, static_cast<int>(s.layer),
                                static_cast<int>(s.genders), s.displayName);
    EXPECT_EQ(sent[0].param, expected);
}

TEST_F(HostView, EveryStructureCanBeFocusedColouredHiddenAndIsolatedOnBothAvatars) {
    for (const ARAPI::Gender gender : {ARAPI::Gender::Male, ARAPI::Gender::Female}) {
        Send(ARAPI::NATIVE_SET_AVATAR_GENDER, std::to_string(static_cast<int>(gender)));
        for (std::size_t i = 0; i < All().size(); ++i) {
            const ARAPI::StructureInfo& s = All()[i];
            const int index = static_cast<int>(i);
            if (!ARAPI::OnAvatar(s, gender)) continue;
            // Each structure starts with an empty record, so the exact comparison below sees only
            // its own focus.
            host.Clear();
            // Focused: the camera lands (10 "0"), then it is selected (33).
            Send(ARAPI::NATIVE_FOCUS_STRUCTURE, s.name + ";0;0");
            ASSERT_EQ(SentOf({ARAPI::ZEPHRON_ZOOM_RESPONSE, ARAPI::ZEPHRON_STRUCTURE_SELECTED}),
                      (std::vector<Call>{{ARAPI::ZEPHRON_ZOOM_RESPONSE, "0"}, {ARAPI::ZEPHRON_STRUCTURE_SELECTED, s.name}}))
                << s.name;
            // One more frame before the selection state is read.
            Frames(1);
            // Selected organs are tracked by body part, other pieces by the labelled structure.
            // The skin sets neither of these, so it is left out of both checks and of the layer
            // check.
            if (s.layer == Layer::Organ) {
                EXPECT_EQ(KeltavoAR::OrganPropertyHandler::SELECTED_BODY_PART(), s.bodyPart) << s.name;
            } else if (s.layer != Layer::Skin) {
                EXPECT_EQ(Control().LabelledStructure(), index) << s.name;
            }
            if (s.layer != Layer::Skin) {
                EXPECT_EQ(Control().m_LayerManagement->SelectedLayer(), s.layer) << s.name;
            }

            // Coloured, hidden and isolated on both avatars alike.
            Send(ARAPI::NATIVE_SET_STRUCTURE_COLOURS, s.name + ":FF0000");
            // FF0000 gives red 255/255 = 1, green and blue 0, and an alpha of 1 although the text
            // names none.
            for (Engine::SceneObject* piece : Pieces(index))
                EXPECT_EQ(piece->FindComponent<Engine::Renderer>()->MainColourOverride(),
                          std::optional<Engine::Color>(Engine::Color(1, 0, 0, 1)))
                    << s.name;
            Send(ARAPI::NATIVE_SET_STRUCTURE_VISIBILITY, s.name + ":0");
            // The piece's own flag is read, not ActiveInScene: pieces of the avatar that is not
            // shown are checked as well, and those are inactive in the scene whatever their own
            // flag says.
            for (Engine::SceneObject* piece : Pieces(index)) EXPECT_FALSE(piece->ActiveFlag()) << s.name;
            Send(ARAPI::NATIVE_SET_STRUCTURE_VISIBILITY, s.name + ":1");
            Send(ARAPI::NATIVE_ISOLATE_STRUCTURES, s.name);
            for (Engine::SceneObject* piece : Pieces(index)) EXPECT_TRUE(piece->ActiveFlag()) << s.name;
            // Needs a structure other than the isolated one: the skin at 0, or structure 1 when
            // the skin itself is isolated.
            const int other = index == 0 ? 1 : 0;
            for (Engine::SceneObject* piece : Pieces(other)) EXPECT_FALSE(piece->ActiveFlag()) << s.name;
            Send(ARAPI::NATIVE_ISOLATE_STRUCTURES, "");
            Send(ARAPI::NATIVE_SET_STRUCTURE_COLOURS, "");
            // Colour and isolation must be gone again on both avatars, or the next structure would
            // start from a changed scene.
            for (Engine::SceneObject* piece : Pieces(index)) {
                EXPECT_TRUE(piece->ActiveFlag()) << s.name;
                EXPECT_FALSE(piece->FindComponent<Engine::Renderer>()->MainColourOverride()) << s.name;
            }
        }
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(HostView, AStructureOfTheOtherAvatarCannotBeFocused) {
    Send(ARAPI::NATIVE_SET_AVATAR_GENDER, "1");
    host.Clear();
    Send(ARAPI::NATIVE_FOCUS_STRUCTURE, "Prostate;2;1");
    // Compares the full record, so a refused focus must answer "1" and send nothing else, in
    // particular no selection.
    EXPECT_EQ(host.Calls(), (std::vector<Call>{{ARAPI::ZEPHRON_ZOOM_RESPONSE, "1"}}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Param error: Structure is not on the shown avatar: Prostate");
}

TEST_F(HostView, TapsOnAMuscleAndABoneTellTheHostWhichStructureTheySelected) {
    struct Case {
        const char* layer;
        const char* name;
    };
    for (const Case c : {Case{"2", "Rectus_Abdominis"}, Case{"1", "Skull"}}) {
        const int index = Index(c.name);
        // Ends the test before ViewFrom and Piece cast the index to an unsigned position.
        ASSERT_GE(index, 0) << c.name;
        Send(ARAPI::NATIVE_ON_LAYER_SELECT, c.layer);
        Frames(70);  // the layer's fade
        ViewFrom(index);
        host.Clear();
        Tap(PixelOf(Piece(index, ARAPI::Gender::Male)));
        // Selecting and deselecting send the same message with the same name; the labelled
        // structure, checked next, is what tells them apart.
        EXPECT_EQ(SentOf({ARAPI::ZEPHRON_STRUCTURE_TAPPED}), (std::vector<Call>{{ARAPI::ZEPHRON_STRUCTURE_TAPPED, c.name}}));
        EXPECT_EQ(Control().LabelledStructure(), index);
        // A second tap deselects it, and says so.
        host.Clear();
        Tap(PixelOf(Piece(index, ARAPI::Gender::Male)));
        EXPECT_EQ(SentOf({ARAPI::ZEPHRON_STRUCTURE_TAPPED}), (std::vector<Call>{{ARAPI::ZEPHRON_STRUCTURE_TAPPED, c.name}}));
        EXPECT_EQ(Control().LabelledStructure(), -1);
    }
}

// A camera the host sets stays where it put it: an organ selection ends there (the
// host hears it), without its glide back out.
TEST_F(HostView, ASetCameraEndsAnOrganSelectionWhereTheCameraIs) {
    Send(ARAPI::NATIVE_FOCUS_STRUCTURE, "Heart;0;0");
    Frames(5);
    ASSERT_EQ(KeltavoAR::OrganPropertyHandler::SELECTED_BODY_PART(), ARAPI::BodyParts::heart);
    host.Clear();
    Send(ARAPI::NATIVE_SET_CAMERA, "0;0.1;-2.5;0;0;0;0;0");
    // Two seconds, long enough for a glide back out to show up as a changed position or an extra
    // answer below.
    Frames(120);
    EXPECT_EQ(SentOf({ARAPI::ZEPHRON_DESELECT_ORGAN, ARAPI::ZEPHRON_ZOOM_RESPONSE}),
              (std::vector<Call>{{ARAPI::ZEPHRON_DESELECT_ORGAN, std::nullopt}, {ARAPI::ZEPHRON_ZOOM_RESPONSE, "0"}}));
    EXPECT_EQ(Engine::Camera::Main()->GetTransform().Position(), glm::vec3(0.0f, 0.1f, -2.5f));
    EXPECT_EQ(KeltavoAR::OrganPropertyHandler::SELECTED_BODY_PART(), ARAPI::BodyParts::none);
}

TEST_F(HostView, TheXRayDrawsWhatIsNeitherSelectedNorIsolatedSeeThrough) {
    const int heart = Index("Heart"), liver = Index("Liver"), skin = Index("Skin");
    const auto opacity = [](Engine::SceneObject* piece) { return piece->FindComponent<Engine::Renderer>()->Opacity(); };
    Send(ARAPI::NATIVE_SET_XRAY, "0.3");
    EXPECT_FLOAT_EQ(opacity(Piece(liver, ARAPI::Gender::Male)), 0.3f);
    // Checked on the avatar not shown as well, because the x-ray applies to both.
    EXPECT_FLOAT_EQ(opacity(Piece(skin, ARAPI::Gender::Female)), 0.3f);
    Send(ARAPI::NATIVE_FOCUS_STRUCTURE, "Heart;0;0");
    Frames(1);
    EXPECT_FLOAT_EQ(opacity(Piece(heart, ARAPI::Gender::Male)), 1.0f) << "the selected heart";
    EXPECT_FLOAT_EQ(opacity(Piece(liver, ARAPI::Gender::Male)), 0.3f);
    // Isolated with the x-ray on: the others stay, see-through; with it off, they go.
    Send(ARAPI::NATIVE_ISOLATE_STRUCTURES, "Liver");
    EXPECT_FLOAT_EQ(opacity(Piece(liver, ARAPI::Gender::Male)), 1.0f);
    EXPECT_TRUE(Piece(skin, ARAPI::Gender::Male)->ActiveFlag());
    Send(ARAPI::NATIVE_SET_XRAY, "1");
    EXPECT_FALSE(Piece(skin, ARAPI::Gender::Male)->ActiveFlag());
    EXPECT_TRUE(Piece(liver, ARAPI::Gender::Male)->ActiveFlag());
    // Hidden by the isolation, yet its opacity is back at 1, so it will not reappear see-through.
    EXPECT_FLOAT_EQ(opacity(Piece(skin, ARAPI::Gender::Male)), 1.0f);
}

TEST_F(HostView, TheCameraIsToldSetAndReportedOnceItComesToRest) {
    Engine::Transform& camera = Engine::Camera::Main()->GetTransform();
    const Engine::SceneObject* pivot = Engine::SceneManager::FindObject(Zephron::AVATAR_PIVOT_NAME);
    // The pose as it stands when the request is delivered (the avatar spins while the intro runs).
    ARAPI::CameraPose pose;
    // Sent directly because Send would also run a frame, and the avatar would turn on before the
    // pose is read below.
    CommunicationManager::SendMessageToAR(ARAPI::NATIVE_REQUEST_CAMERA, "");
    const glm::vec3 e = Engine::Rotation::ToEuler(camera.Rotation());
    pose.position = camera.Position();
    pose.pitch = e.x;
    pose.yaw = e.y;
    pose.roll = e.z;
    pose.avatarYaw = Engine::Rotation::ToEuler(pivot->GetTransform().Rotation()).y;
    EXPECT_EQ(SentOf({ARAPI::ZEPHRON_CAMERA}), (std::vector<Call>{{ARAPI::ZEPHRON_CAMERA, ARAPI::FormatCameraPose(pose)}}));
    Frames(1);

    host.Clear();
    Send(ARAPI::NATIVE_SET_CAMERA, "0.1;0.2;-1.5;10;-20;0;90;0.5");
    // The move lasts 0.5 s. Counting the frame in Send, 21 frames are 0.35 s, and the 20 that
    // follow bring it to about 0.68 s, past the landing.
    Frames(20);
    EXPECT_TRUE(SentOf({ARAPI::ZEPHRON_ZOOM_RESPONSE}).empty()) << "it has not landed yet";
    Frames(20);
    EXPECT_EQ(SentOf({ARAPI::ZEPHRON_ZOOM_RESPONSE}), (std::vector<Call>{{ARAPI::ZEPHRON_ZOOM_RESPONSE, "0"}}));
    EXPECT_EQ(camera.Position(), glm::vec3(0.1f, 0.2f, -1.5f));
    EXPECT_LT(Engine::Rotation::Angle(camera.Rotation(), Engine::Rotation::FromEuler(10, -20, 0)), 0.01f);
    EXPECT_NEAR(Engine::Rotation::ToEuler(pivot->GetTransform().Rotation()).y, 90.0f, 0.01f);
    Frames(60);
    const std::vector<Call> rest = SentOf({ARAPI::ZEPHRON_CAMERA_CHANGED});
    ASSERT_EQ(rest.size(), 1u) << "once, when it came to rest";
    // Only the position at the start of the text is compared; finding the prefix at 0 means the
    // text begins with it.
    EXPECT_EQ(rest[0].param->rfind("0.1;0.2;-1.5;", 0), 0u) << *rest[0].param;

    // One move at a time: one still on its way when the next comes stops there, answered "2".
    host.Clear();
    Send(ARAPI::NATIVE_SET_CAMERA, "0;0;-2;0;0;0;0;1");
    Frames(10);
    Send(ARAPI::NATIVE_FOCUS_STRUCTURE, "Liver;1;0.5");
    EXPECT_EQ(SentOf({ARAPI::ZEPHRON_ZOOM_RESPONSE}), (std::vector<Call>{{ARAPI::ZEPHRON_ZOOM_RESPONSE, "2"}}));
    Frames(40);
    // The record was not cleared since the first move, so the "2" shows again. The single "0"
    // belongs to the focus: the stopped move gets no landing answer of its own.
    EXPECT_EQ(SentOf({ARAPI::ZEPHRON_ZOOM_RESPONSE, ARAPI::ZEPHRON_STRUCTURE_SELECTED}),
              (std::vector<Call>{{ARAPI::ZEPHRON_ZOOM_RESPONSE, "2"},
                                 {ARAPI::ZEPHRON_ZOOM_RESPONSE, "0"},
                                 {ARAPI::ZEPHRON_STRUCTURE_SELECTED, "Liver"}}));
    Send(ARAPI::NATIVE_ON_DESELECT_ORGAN, "");
    // Lets the camera come to rest after the deselection, so that its report falls before the
    // clear and is not counted with the drag's.
    Frames(90);

    // A drag turns the avatar, which coasts, then rests: one report.
    host.Clear();
    Engine::Input::QueueFinger(0, Engine::FingerAction::Down, {100, 480});
    Frames(1);
    // Five moves of 30 pixels, one per frame, from 130 to 250. The avatar's yaw is part of the
    // reported pose, so turning it counts as a change though the camera stays put.
    for (int x = 130; x <= 250; x += 30) {
        Engine::Input::QueueFinger(0, Engine::FingerAction::Move, {static_cast<float>(x), 481});
        Frames(1);
    }
    Engine::Input::QueueFinger(0, Engine::FingerAction::Up, {250, 481});
    Frames(120);
    EXPECT_EQ(SentOf({ARAPI::ZEPHRON_CAMERA_CHANGED}).size(), 1u);
}

}  // namespace
