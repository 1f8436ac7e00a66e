/*
 * Checks how an inbound message id finds its handler, and the fixed numbers and names that the
 * bridge depends on. The dispatcher tests call HandleNativeCall directly, without the start, data
 * and end calls of the transport, so the lookup is tested on its own. The lookup table is built by
 * the first dispatch and can outlast a single test, which is why the tests that read it dispatch
 * something first. The catalogue and organ map tests need no scene and therefore use no fixture.
 */
#include <gtest/gtest.h>

#include "BridgeFixture.h"

namespace BridgeTest {
namespace {

TEST_F(BridgeFixture, TableIsBuiltOnTheFirstDispatch) {
    // An earlier test in the same process may have built the table already, so its emptiness can
    // be checked only when this test is the first to dispatch.
    if (!ARAPI::HasInit()) {
        EXPECT_TRUE(ARAPI::APIFunctions().empty());
    }
    // The id 100 has no handler, so the call builds the table and raises nothing.
    ARAPI::HandleNativeCall(100, "");
    EXPECT_TRUE(ARAPI::HasInit());
    // The phone's twenty and the thirteen view messages.
    EXPECT_EQ(ARAPI::APIFunctions().size(), 33u);
}

struct TableCase {
    std::int32_t id;
    ARAPI::APIFunction handler;
};

class DispatcherTable : public BridgeFixture, public ::testing::WithParamInterface<TableCase> {};

TEST_P(DispatcherTable, MapsEachInboundIdToItsHandler) {
    // Builds the table in case this test runs alone; 0 has no handler, so the call adds just an
    // error record.
    ARAPI::HandleNativeCall(0, "");
    const auto found = ARAPI::APIFunctions().find(GetParam().id);
    // Fatal, because the next line reads through the iterator.
    ASSERT_NE(found, ARAPI::APIFunctions().end());
    EXPECT_EQ(found->second, GetParam().handler);
}

// Ids 101 to 104, 110 to 125 and 130 to 142 make 4 + 16 + 13 = 33 cases, the size that the first
// test expects. A new handler therefore needs a case here and a new size there. Each test is named
// by its id, so a failure shows the message concerned.
INSTANTIATE_TEST_SUITE_P(
    Inbound, DispatcherTable,
    ::testing::Values(TableCase{101, &ARAPI::MessageFromNative}, TableCase{102, &ARAPI::ARAssetDLProgress},
                      TableCase{103, &ARAPI::ARAssetDLComplete}, TableCase{104, &ARAPI::ARAssetDLFail},
                      TableCase{110, &ARAPI::ZoomToObject}, TableCase{111, &ARAPI::LayerSelected},
                      TableCase{112, &ARAPI::DeselectOrgan}, TableCase{113, &ARAPI::SetAvatarBounds},
                      TableCase{114, &ARAPI::SetAvatarGender}, TableCase{115, &ARAPI::SetOrganColours},
                      TableCase{116, &ARAPI::ResetOrgans}, TableCase{117, &ARAPI::SelectedOrganRequest},
                      TableCase{118, &ARAPI::SelectedLayerRequest}, TableCase{119, &ARAPI::ResetZephron},
                      TableCase{120, &ARAPI::SetARButtonEnabled}, TableCase{121, &ARAPI::SetAvatarHidden},
                      TableCase{122, &ARAPI::SetOrganVisibility}, TableCase{123, &ARAPI::GetPerformanceRequest},
                      TableCase{124, &ARAPI::RequestSelectionTutorial}, TableCase{125, &ARAPI::RequestZoomTutorial},
                      TableCase{130, &ARAPI::RequestViewState}, TableCase{131, &ARAPI::RestoreViewState},
                      TableCase{132, &ARAPI::RequestStructures}, TableCase{133, &ARAPI::FocusStructure},
                      TableCase{134, &ARAPI::SetStructureColours}, TableCase{135, &ARAPI::SetStructureVisibility},
                      TableCase{136, &ARAPI::IsolateStructures}, TableCase{137, &ARAPI::SetXRay},
                      TableCase{138, &ARAPI::RequestCamera}, TableCase{139, &ARAPI::SetCamera},
                      TableCase{140, &ARAPI::RequestPicture}, TableCase{141, &ARAPI::StepView},
                      TableCase{142, &ARAPI::SetReducedMotion}),
    [](const auto& info) { return std::to_string(info.param.id); });

class DispatcherUnknown : public BridgeFixture, public ::testing::WithParamInterface<std::int32_t> {};

// The direct call leaves the error as the only record, so the whole log can be compared. The id
// follows the word enum without a space, as in "enum105".
TEST_P(DispatcherUnknown, LogsNotImplementedAndCallsNothing) {
    EventRecorder recorder;
    ARAPI::HandleNativeCall(GetParam(), "1");
    EXPECT_EQ(LogLines(), std::vector<std::string>{"error: No API implemented for enum" + std::to_string(GetParam())});
    EXPECT_TRUE(recorder.Raised().empty());
    EXPECT_TRUE(m_Host.Calls().empty());
}

// The values sit where a lookup could slip: low catalogue ids that have no handler (1, 2, 21, 30,
// 41), neighbours of the inbound ranges (100, 105, 109, 126, 129, 143), a valid id negated and
// both ends of the 32-bit range.
INSTANTIATE_TEST_SUITE_P(Ids, DispatcherUnknown,
                         ::testing::Values(0, 1, 2, 21, 30, 41, 100, 105, 109, 126, 129, 143, -110, 2147483647,
                                           std::numeric_limits<std::int32_t>::min()));

// Pins the numbers because they travel in messages: "2:FF0000" colours the heart only while heart
// is 2. Inserting or reordering an enumerator could still compile and yet change what existing
// messages mean.
TEST(CatalogueTest, IdsAndEnumerationValues) {
    const std::vector<std::pair<int, int>> pairs = {
        {ARAPI::ZEPHRON_STARTUP_COMPLETE, 1},
        {ARAPI::ZEPHRON_CLOSE, 2},
        {ARAPI::ZEPHRON_REQUEST_AR_ASSET, 3},
        {ARAPI::ZEPHRON_ZOOM_RESPONSE, 10},
        {ARAPI::ZEPHRON_ENTER_AR_MODE, 11},
        {ARAPI::ZEPHRON_LEAVE_AR_MODE, 12},
        {ARAPI::ZEPHRON_SELECT_ORGAN, 13},
        {ARAPI::ZEPHRON_DESELECT_ORGAN, 14},
        {ARAPI::ZEPHRON_SELECT_LAYER_BUTTON, 15},
        {ARAPI::ZEPHRON_SELECTED_ORGAN_RESPONSE, 16},
        {ARAPI::ZEPHRON_SELECTED_LAYER_RESPONSE, 17},
        {ARAPI::ZEPHRON_AVATAR_VISIBILITY_RESPONSE, 18},
        {ARAPI::ZEPHRON_GET_PERFORMANCE_RESPONSE, 19},
        {ARAPI::ZEPHRON_SELECTION_TUTORIAL_COMPLETE, 20},
        {ARAPI::ZEPHRON_ZOOM_TUTORIAL_COMPLETE, 21},
        {ARAPI::ZEPHRON_VIEW_STATE, 30},
        {ARAPI::ZEPHRON_VIEW_STATE_RESTORED, 31},
        {ARAPI::ZEPHRON_STRUCTURES, 32},
        {ARAPI::ZEPHRON_STRUCTURE_SELECTED, 33},
        {ARAPI::ZEPHRON_STRUCTURE_TAPPED, 34},
        {ARAPI::ZEPHRON_CAMERA, 38},
        {ARAPI::ZEPHRON_CAMERA_CHANGED, 39},
        {ARAPI::ZEPHRON_PICTURE, 40},
        {ARAPI::ZEPHRON_FIRST_FRAME, 41},
        {ARAPI::ZEPHRON_VIEW_DESCRIPTION, 42},
        {ARAPI::NATIVE_REQUEST_VIEW_STATE, 130},
        {ARAPI::NATIVE_RESTORE_VIEW_STATE, 131},
        {ARAPI::NATIVE_REQUEST_STRUCTURES, 132},
        {ARAPI::NATIVE_FOCUS_STRUCTURE, 133},
        {ARAPI::NATIVE_SET_STRUCTURE_COLOURS, 134},
        {ARAPI::NATIVE_SET_STRUCTURE_VISIBILITY, 135},
        {ARAPI::NATIVE_ISOLATE_STRUCTURES, 136},
        {ARAPI::NATIVE_SET_XRAY, 137},
        {ARAPI::NATIVE_REQUEST_CAMERA, 138},
        {ARAPI::NATIVE_SET_CAMERA, 139},
        {ARAPI::NATIVE_REQUEST_PICTURE, 140},
        {ARAPI::NATIVE_STEP_VIEW, 141},
        {ARAPI::NATIVE_SET_REDUCED_MOTION, 142},
        {static_cast<int>(ARAPI::BodyParts::brain), 0},
        {static_cast<int>(ARAPI::BodyParts::heart), 2},
        {static_cast<int>(ARAPI::BodyParts::prostate), 10},
        {static_cast<int>(ARAPI::BodyParts::skin), 13},
        {static_cast<int>(ARAPI::BodyParts::none), 14},
        {ARAPI::BODY_PARTS_COUNT, 15},
        {static_cast<int>(ARAPI::LayerType::Organ), 0},
        {static_cast<int>(ARAPI::LayerType::Muscular_Deep), 4},
        {static_cast<int>(ARAPI::LayerType::Skin), 5},
        {static_cast<int>(ARAPI::Gender::Female), 1},
        {static_cast<int>(ARAPI::ZoomToObjectErrorCode::ZephronError), 2},
    };
    // The index is printed because two bare numbers would not tell which entry failed. It counts
    // from 0, so entry 3 is ZEPHRON_ZOOM_RESPONSE.
    for (std::size_t i = 0; i < pairs.size(); ++i) EXPECT_EQ(pairs[i].first, pairs[i].second) << "entry " << i;
    // The position in this list is the enumeration value, so names[2] is heart. It needs an entry
    // for each value below BODY_PARTS_COUNT, since the loop indexes it unchecked.
    const std::vector<std::string> names = {"brain",   "thyroid", "heart",    "lungs",  "stomach",
                                            "liver",   "bowels",  "pancreas", "kidneys", "bladder",
                                            "prostate", "joints", "bones",    "skin",   "none"};
    for (int i = 0; i < ARAPI::BODY_PARTS_COUNT; ++i)
        EXPECT_EQ(ARAPI::ToString(static_cast<ARAPI::BodyParts>(i)), names[static_cast<std::size_t>(i)]);
    // A value without an enumerator comes back as its decimal number, so a message that quotes it
    // stays readable.
    EXPECT_EQ(ARAPI::ToString(static_cast<ARAPI::BodyParts>(15)), "15");
    EXPECT_EQ(ARAPI::ToString(static_cast<ARAPI::LayerType>(9)), "9");
    EXPECT_EQ(ARAPI::ToString(ARAPI::LayerType::Muscular_Intermediate), "Muscular_Intermediate");
}

TEST_F(BridgeFixture, LogWritesAtTheAskedLevel) {
    ARAPI::Log("a", false);
    ARAPI::Log("b", true);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"info: a", "error: b"}));
}

// A refused Add leaves the map as it was, which the count of 2 and the still true value of none
// confirm. Set is the way to overwrite: it turns brain from false to true at the end.
TEST(OrganMapTest, KeepsOrderRefusesRepeatsAndLooksUp) {
    ARAPI::OrganVisibilityMap map;
    map.Add(ARAPI::BodyParts::none, true);
    map.Add(ARAPI::BodyParts::brain, false);
    EXPECT_THROW(map.Add(ARAPI::BodyParts::none, false), ARAPI::DuplicateOrganError);
    EXPECT_THROW(map.Add(static_cast<ARAPI::BodyParts>(15), false), std::out_of_range);
    EXPECT_THROW(map.Add(static_cast<ARAPI::BodyParts>(-1), false), std::out_of_range);
    ASSERT_EQ(map.Count(), 2u);
    // Entries keep the order of insertion, not of the enumeration: none is 14 and brain is 0, yet
    // none comes first.
    EXPECT_EQ(map.begin()[0].key, ARAPI::BodyParts::none);
    EXPECT_EQ(map.begin()[1].key, ARAPI::BodyParts::brain);
    bool value = false;
    EXPECT_TRUE(map.TryGetValue(ARAPI::BodyParts::none, value));
    EXPECT_TRUE(value);
    EXPECT_FALSE(map.Contains(ARAPI::BodyParts::heart));
    // A lookup outside the enumeration returns null, where Add throws for such a key.
    EXPECT_EQ(map.Find(static_cast<ARAPI::BodyParts>(99)), nullptr);
    map.Set(ARAPI::BodyParts::brain, true);
    EXPECT_TRUE(*map.Find(ARAPI::BodyParts::brain));
}

}  // namespace
}  // namespace BridgeTest
