/*
 * Checks what ARAPI's sending functions pass to the host link, what they log, and how they
 * interact with events. A table drives the simple cases: each row runs one action, then compares
 * the recorded host calls and log lines with its own lists. The separate tests cover order and
 * state: host call before event, a reply sent from inside a handler, and a selection kept across a
 * scene load. The selected body part is static state, and tests that read it without setting it
 * count on starting from none.
 */
#include <gtest/gtest.h>

#include <functional>

#include "BridgeFixture.h"

namespace BridgeTest {
namespace {

using Calls = std::vector<RecordingHostLink::Call>;
using Lines = std::vector<std::string>;

// The name becomes part of the test name, so it must be unique and hold only letters, digits or
// underscores. The action is stored as a function so that it runs inside the test body, once the
// fixture is ready, and not while the table is being built.
struct SenderCase {
    const char* name;
    std::function<void()> send;
    // Each call is an id and an optional text. No value means no text was passed, which differs
    // from an empty text, as the PerformanceEmptyText row shows.
    Calls host;
    Lines logs;
};

// BridgeFixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class Senders : public BridgeFixture, public ::testing::WithParamInterface<SenderCase> {};

TEST_P(Senders, SendTheirFieldsAndLog) {
    GetParam().send();
    // Whole lists are compared, so an extra, missing or reordered call fails, and a row with empty
    // lists proves that nothing was sent or logged.
    EXPECT_EQ(m_Host.Calls(), GetParam().host);
    EXPECT_EQ(LogLines(), GetParam().logs);
}

// The line break stays even without a text, so Calling(14) ends in "14\n". The log therefore looks
// the same for no text and for empty text; only the host list tells them apart.
std::string Calling(int id, const std::string& param = "") {
    return fmt::format("info: Calling native function: {}\n{}", id, param);
}

// Enum values and booleans travel as decimal text: heart is "2", none is "14", true is "1".
// Renumbering an enum changes what the host receives and fails these rows.
INSTANTIATE_TEST_SUITE_P(
    All, Senders,
    ::testing::Values(
        SenderCase{"StartupComplete",
                   [] { ARAPI::StartupComplete(); },
                   {{1, std::nullopt}},
                   {"info: Zephron startup complete, notifying native", Calling(1)}},
        SenderCase{"ZoomSuccess",
                   [] { ARAPI::ZoomResponse(ARAPI::ZoomToObjectErrorCode::Success); },
                   {{10, "0"}},
                   {Calling(10, "0")}},
        SenderCase{"ZoomInvalidParams",
                   [] { ARAPI::ZoomResponse(ARAPI::ZoomToObjectErrorCode::InvalidParams); },
                   {{10, "1"}},
                   {Calling(10, "1")}},
        SenderCase{"EnterAR", [] { ARAPI::EnterARMode(); }, {{11, std::nullopt}}, {Calling(11)}},
        SenderCase{"LeaveAR", [] { ARAPI::LeaveARMode(); }, {{12, std::nullopt}}, {Calling(12)}},
        SenderCase{"SelectHeart", [] { ARAPI::SelectOrgan(ARAPI::BodyParts::heart); }, {{13, "2"}}, {Calling(13, "2")}},
        SenderCase{"SelectNone", [] { ARAPI::SelectOrgan(ARAPI::BodyParts::none); }, {{13, "14"}}, {Calling(13, "14")}},
        SenderCase{"DeSelect", [] { ARAPI::DeSelectOrgan(); }, {{14, std::nullopt}}, {Calling(14)}},
        SenderCase{"LayerButton", [] { ARAPI::SelectLayerButton(); }, {{15, std::nullopt}}, {Calling(15)}},
        SenderCase{"SelectedOrganNone", [] { ARAPI::SelectedOrganResponse(); }, {{16, "14"}}, {Calling(16, "14")}},
        SenderCase{"SelectedOrganBladder",
                   [] {
                       // SelectedOrganResponse takes no argument and reports this stored part, so
                       // the row has to set it first; bladder then goes out as "9".
                       KeltavoAR::OrganPropertyHandler::M_SELECTED_BODY_PART = ARAPI::BodyParts::bladder;
                       ARAPI::SelectedOrganResponse();
                   },
                   {{16, "9"}},
                   {Calling(16, "9")}},
        SenderCase{"SelectedLayer",
                   [] { ARAPI::SelectedLayerResponse(ARAPI::LayerType::Muscular_Deep); },
                   {{17, "4"}},
                   {Calling(17, "4")}},
        SenderCase{"AvatarVisible", [] { ARAPI::AvatarVisibilityResponse(true); }, {{18, "1"}}, {Calling(18, "1")}},
        SenderCase{"AvatarHidden", [] { ARAPI::AvatarVisibilityResponse(false); }, {{18, "0"}}, {Calling(18, "0")}},
        SenderCase{"Performance",
                   [] { ARAPI::GetPerformanceResponse("58;61;60"); },
                   {{19, "58;61;60"}},
                   {Calling(19, "58;61;60")}},
        SenderCase{"PerformanceEmptyText", [] { ARAPI::GetPerformanceResponse(""); }, {{19, ""}}, {Calling(19, "")}},
        SenderCase{"SelectionTutorialComplete",
                   [] { ARAPI::SelectionTutorialComplete(); },
                   {{20, std::nullopt}},
                   {Calling(20)}},
        SenderCase{"ZoomTutorialComplete", [] { ARAPI::ZoomTutorialComplete(); }, {{21, std::nullopt}}, {Calling(21)}},
        SenderCase{"CancelSelectionTutorialSendsNothing", [] { ARAPI::CancelSelectionTutorial(); }, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeFixture, TutorialSendersTellTheHostBeforeRaising) {
    std::vector<std::size_t> callsAtRaise;
    // Each handler notes how many host calls exist at the moment its event is raised.
    ARAPI::OnSelectionTutorialCompleteEvent.Subscribe(&callsAtRaise, [&] { callsAtRaise.push_back(m_Host.Calls().size()); });
    ARAPI::OnZoomTutorialCompleteEvent.Subscribe(&callsAtRaise, [&] { callsAtRaise.push_back(m_Host.Calls().size()); });
    ARAPI::SelectionTutorialComplete();
    ARAPI::ZoomTutorialComplete();
    // One call is recorded by the first event and two by the second. Raising before sending would
    // give 0 and 1.
    EXPECT_EQ(callsAtRaise, (std::vector<std::size_t>{1, 2}));
}

TEST_F(BridgeFixture, CancelSelectionTutorialRaisesTheEndRequest) {
    // The recorder must exist before the cancel call to see its event.
    EventRecorder recorder;
    ARAPI::CancelSelectionTutorial();
    EXPECT_EQ(recorder.Raised(), Lines{"RequestSelectionTutorial(false,none)"});
}

TEST_F(BridgeFixture, SenderInsideAHandlerCallsTheHostBeforeTheHostCallReturns) {
    ARAPI::OnRequestPerformanceEvent.Subscribe(&m_Host, [] { ARAPI::GetPerformanceResponse("1;2;3"); });
    Send(ARAPI::NATIVE_REQUEST_GET_PERFORMANCE, "");
    // Checked straight after Send, with no frame in between, so a reply that was queued for later
    // would leave this list empty.
    EXPECT_EQ(m_Host.Calls(), (Calls{{19, "1;2;3"}}));
}

TEST_F(BridgeFixture, SelectedBodyPartSurvivesASceneReload) {
    // Starting from none shows that the heart seen after the load was set by this test.
    EXPECT_EQ(KeltavoAR::OrganPropertyHandler::SELECTED_BODY_PART(), ARAPI::BodyParts::none);
    KeltavoAR::OrganPropertyHandler::M_SELECTED_BODY_PART = ARAPI::BodyParts::heart;
    Engine::SceneManager::LoadNow(0);
    EXPECT_EQ(KeltavoAR::OrganPropertyHandler::SELECTED_BODY_PART(), ARAPI::BodyParts::heart);
    // The reply must also use the kept value, sending heart as "2" and not none as "14".
    ARAPI::SelectedOrganResponse();
    EXPECT_EQ(m_Host.Calls(), (Calls{{16, "2"}}));
}

}  // namespace
}  // namespace BridgeTest
