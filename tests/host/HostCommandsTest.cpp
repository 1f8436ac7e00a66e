/*
 * Checks the table of messages a host can send and the text conversions around it: ids to names,
 * field values to parameter strings and back, organ and structure maps, colours and Base64. Most
 * tests compare plain values. One sends the initial parameters of each table entry through the
 * real message handler, which ties the table to what the viewer accepts. No scene is loaded, so
 * complaints about missing receivers are expected there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <map>

#include <set>
#include <string>

#include "bridge/ARAPI.h"
#include "engine/app/Log.h"
#include "host/HostCommands.h"
#include "scenes/AddHostView.h"

using namespace Zephron;

namespace {

TEST(HostCommandsTest, TheInboundMessagesInIdOrder) {
    // The list is the complete contract: a message added to the table or taken from it has to be
    // changed here too. The ids have gaps, so a position in the table cannot be worked out from an
    // id.
    const std::vector<int> ids = {101, 102, 103, 104, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121,
                                  122, 123, 124, 125, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140,
                                  141, 142};
    const auto& commands = HostCommands();
    ASSERT_EQ(commands.size(), ids.size());
    std::set<std::string> names;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(commands[i].id, ids[i]);
        EXPECT_EQ(commands[i].name.rfind("NATIVE_", 0), 0u) << commands[i].name;
        EXPECT_FALSE(commands[i].summary.empty());
        names.insert(commands[i].name);
        // Compares addresses: the lookup must return the table's own entry and not a copy, so
        // callers may hold on to the pointer.
        EXPECT_EQ(FindHostCommand(ids[i]), &commands[i]);
    }
    // The set drops duplicates, so equal sizes mean that no two messages share a name.
    EXPECT_EQ(names.size(), ids.size());
    EXPECT_EQ(FindHostCommand(ARAPI::ZEPHRON_STARTUP_COMPLETE), nullptr);
    EXPECT_EQ(FindHostCommand(100), nullptr);
}

TEST(HostCommandsTest, NamesOfBothDirections) {
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "ZEPHRON_STARTUP_COMPLETE"},     {12, "ZEPHRON_LEAVE_AR_MODE"},
        {21, "ZEPHRON_ZOOM_TUTORIAL_COMPLETE"}, {101, "NATIVE_MESSAGE"},
        {113, "NATIVE_SET_SCREEN_BOUNDS"},   {125, "NATIVE_REQUEST_ZOOM_TUTORIAL"},
        {0, ""},                             {100, ""},
        {-1, ""},
    };
    // An id that belongs to no message gives an empty name instead of an error, even when it is
    // zero or negative.
    for (const auto& [id, name] : cases) EXPECT_EQ(MessageName(id), name) << id;
}

TEST(HostCommandsTest, ParametersAreTheFieldsJoinedBySemicolons) {
    const HostCommand& zoom = *FindHostCommand(ARAPI::NATIVE_ZOOM_TO_OBJECT);
    // The number of fields decides the number of separators: three fields always give two
    // semicolons, however few values come in, and surplus values are dropped. A command without
    // fields therefore gives an empty string whatever it is handed.
    EXPECT_EQ(ComposeParameters(zoom, {"2", "1", "1.5"}), "2;1;1.5");
    EXPECT_EQ(ComposeParameters(zoom, {"2"}), "2;;");  // missing values count as empty
    EXPECT_EQ(ComposeParameters(zoom, {"2", "1", "1.5", "extra"}), "2;1;1.5");
    EXPECT_EQ(ComposeParameters(zoom, InitialValues(zoom)), "2;2;1.5");
    const HostCommand& reset = *FindHostCommand(ARAPI::NATIVE_REQUEST_ZEPHRON_RESET);
    EXPECT_TRUE(reset.fields.empty());
    EXPECT_EQ(ComposeParameters(reset, {"ignored"}), "");
    // The map covers the eleven organs 0 to 10, fewer than the fifteen entries of the organ choice
    // list checked further down.
    EXPECT_EQ(EveryOrganVisible(), "0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1");
}

// An edited parameter string gives the fields back, so the panel's editors (the organ
// maps' pickers among them) show what the string says.
TEST(HostCommandsTest, FieldsFollowAnEditedParameterString) {
    const HostCommand& zoom = *FindHostCommand(ARAPI::NATIVE_ZOOM_TO_OBJECT);
    const HostCommand& colours = *FindHostCommand(ARAPI::NATIVE_SET_ORGAN_COLOURS);
    const HostCommand& reset = *FindHostCommand(ARAPI::NATIVE_REQUEST_ZEPHRON_RESET);
    struct Case {
        const HostCommand* command;
        std::string param;
        std::vector<std::string> values;
    };
    for (const Case& c : std::vector<Case>{
             {&zoom, "5;0;2", {"5", "0", "2"}},
             {&zoom, "5;0;2;x", {"5", "0", "2;x"}},  // the last field takes the rest
             {&zoom, "5", {"5", "", ""}},
             {&zoom, "", {"", "", ""}},
             {&colours, "2:FF0000;5:00FF00", {"2:FF0000;5:00FF00"}},
             {&reset, "anything", {}},
         }) {
        EXPECT_EQ(SplitParameters(*c.command, c.param), c.values) << c.param;
        // Composing returns the same text only if the text had enough separators. "5" splits into
        // "5" and two empty values, which would compose to "5;;", so such cases are left out of
        // the comparison.
        const bool reachesEveryField =
            std::count(c.param.begin(), c.param.end(), ';') + 1 >= static_cast<long>(c.command->fields.size());
        if (reachesEveryField && !c.command->fields.empty()) {
            EXPECT_EQ(ComposeParameters(*c.command, SplitParameters(*c.command, c.param)), c.param);
        }
    }
    // The colour map's pickers read the field: they show the edited colours.
    const std::vector<std::string> values = SplitParameters(colours, "3:0000FF;2:FF0000");
    const std::map<int, std::string> pairs = ParseOrganPairs(values[0]);
    // The map is ordered by organ number, so the pairs come out as 2 and 3 although the text named
    // 3 first.
    EXPECT_EQ(pairs, (std::map<int, std::string>{{2, "FF0000"}, {3, "0000FF"}}));
}

TEST(HostCommandsTest, ChoicesOfTheEnumeratedFields) {
    // The position in the list is the value sent, which is why single positions are checked: 2 has
    // to stay "heart" and 14 "none". Kinds with free text or a map have no list, and their choices
    // are empty.
    EXPECT_EQ(FieldChoices(FieldKind::Organ).size(), 15u);
    EXPECT_EQ(FieldChoices(FieldKind::Organ)[2], "heart");
    EXPECT_EQ(FieldChoices(FieldKind::Organ)[14], "none");
    EXPECT_EQ(FieldChoices(FieldKind::Layer).size(), 6u);
    EXPECT_EQ(FieldChoices(FieldKind::Layer)[5], "Skin");
    EXPECT_EQ(FieldChoices(FieldKind::Gender), (std::vector<std::string>{"Male", "Female"}));
    EXPECT_EQ(FieldChoices(FieldKind::TransitionStyle).size(), 4u);
    EXPECT_TRUE(FieldChoices(FieldKind::Text).empty());
    EXPECT_TRUE(FieldChoices(FieldKind::OrganColours).empty());
}

// What the panel offers at first is a message the viewer takes without complaint.
TEST(HostCommandsTest, InitialParametersAreAcceptedByTheHandlers) {
    ARAPI::SetStructures(AvatarStructures());
    for (const HostCommand& c : HostCommands()) {
        SCOPED_TRACE(c.name);
        for (std::size_t f = 0; f < c.fields.size(); ++f) {
            const auto& choices = FieldChoices(c.fields[f].kind);
            if (!choices.empty()) {
                // For a field with choices the initial value is an index written as text, so it
                // has to be a number below the size of the list.
                EXPECT_LT(std::stoul(c.fields[f].initial), choices.size());
            }
        }
        // Opened afresh for each message, so that the lines found below belong to this message
        // alone.
        Engine::LogCapture log;
        // An exception is turned into a failure here so that the remaining messages are still
        // tried.
        try {
            ARAPI::HandleNativeCall(c.id, ComposeParameters(c, InitialValues(c)));
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        // Shows that the call really reached the handler. Without this, a message that was
        // silently ignored would pass, having logged no error.
        EXPECT_TRUE(log.Contains("Zephron received call with enum: " + std::to_string(c.id)));
        for (const std::string& line : log.Texts(Engine::LogLevel::Error)) {
            // Without a scene there is nothing to receive the requests (a camera to move,
            // a picture to draw); those are the only complaints allowed. The state to
            // restore is the text of a 30, which the panel fills in when it captures one.
            if (line.rfind("No Zephron receivers for ", 0) == 0 || line == "No picture can be drawn: this viewer has no renderer")
                continue;
            if (c.id == ARAPI::NATIVE_RESTORE_VIEW_STATE && line == "Param error: View state command is empty") continue;
            ADD_FAILURE() << line;
        }
    }
}

}  // namespace

namespace {

// The organ map editors read and write the pairs text; what they cannot read they leave out.
TEST(HostCommandsTest, OrganPairsRoundTrip) {
    // The fourth text has one fault in each piece after the first: an empty piece, a key that is
    // no number, 11 just past the last organ, a negative key, a missing value and a missing colon.
    // Each is skipped without harm to the good pair. The fifth shows that both ends of the range,
    // 0 and 10, are accepted.
    const std::vector<std::pair<std::string, std::map<int, std::string>>> cases = {
        {"", {}},
        {"2:FF0000", {{2, "FF0000"}}},
        {"5:00FF00;2:FF0000", {{2, "FF0000"}, {5, "00FF00"}}},
        {"2:FF0000;;x:1;11:1;-1:1;3:;4", {{2, "FF0000"}}},
        {"0:1;10:0", {{0, "1"}, {10, "0"}}},
    };
    for (const auto& [text, pairs] : cases) {
        EXPECT_EQ(Zephron::ParseOrganPairs(text), pairs) << text;
        // The round trip is promised for the pairs, not for the text: composing sorts by organ, so
        // "5:00FF00;2:FF0000" comes back with 2 first.
        EXPECT_EQ(Zephron::ParseOrganPairs(Zephron::ComposeOrganPairs(pairs)), pairs) << text;
    }
    EXPECT_EQ(Zephron::ComposeOrganPairs({{5, "00FF00"}, {2, "FF0000"}}), "2:FF0000;5:00FF00");
    EXPECT_EQ(Zephron::ParseOrganPairs(Zephron::EveryOrganVisible()).size(),
              static_cast<std::size_t>(Zephron::MAP_ORGAN_COUNT));
}

TEST(HostCommandsTest, StructurePairsListsAndPicturesRoundTrip) {
    const std::vector<std::pair<std::string, std::string>> pairs = {{"Heart", "FF0000"}, {"Lung_L", "0"}};
    EXPECT_EQ(ParseStructurePairs("Heart:FF0000;Lung_L:0"), pairs);
    // Structure pairs are a list that keeps the order of the text, unlike the organ map. Pieces
    // without a name, a value or a colon are left out.
    EXPECT_EQ(ParseStructurePairs("Heart:FF0000;;:1;Skin:;Lung_L:0;Rib"), pairs);
    EXPECT_EQ(ComposeStructurePairs(pairs), "Heart:FF0000;Lung_L:0");
    EXPECT_EQ(ParseStructureList("Heart;;Lung_L;"), (std::vector<std::string>{"Heart", "Lung_L"}));
    EXPECT_EQ(FromBase64("Zm9vYmFy"), (std::vector<std::uint8_t>{'f', 'o', 'o', 'b', 'a', 'r'}));
    // One padding sign means that the last group holds two bytes instead of three.
    EXPECT_EQ(FromBase64("Zm8="), (std::vector<std::uint8_t>{'f', 'o'}));
    // Covers the two signs outside letters and digits: + is 62 and / is 63, and the 24 bits of
    // "+/+/" regroup into FB FF BF.
    EXPECT_EQ(FromBase64("+/+/"), (std::vector<std::uint8_t>{0xFB, 0xFF, 0xBF}));
    // Every structure can be picked, by the name the viewer shows.
    EXPECT_EQ(StructureChoices().size(), AvatarStructures().size());
    EXPECT_EQ(StructureChoices()[0].name, "Skin");
}

TEST(HostCommandsTest, RgbHexBothWays) {
    float rgb[3] = {0, 0, 0};
    ASSERT_TRUE(Zephron::ReadRgb("#FF8000", rgb));
    EXPECT_FLOAT_EQ(rgb[0], 1.0f);
    // Hex 80 is 128, so the channel is 128/255, about 0.502. Writing it back has to give 80 again,
    // now without the leading # that reading accepts.
    EXPECT_NEAR(rgb[1], 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(rgb[2], 0.0f);
    EXPECT_EQ(Zephron::RgbHex(rgb), "FF8000");
    // "FF 000" is six characters long, so a length check alone would accept it; the space has to
    // be refused as a digit.
    for (const char* bad : {"", "FF00", "FF00000", "GG0000", "FF 000"}) EXPECT_FALSE(Zephron::ReadRgb(bad, rgb)) << bad;
    const float outside[3] = {-1.0f, 2.0f, 0.5f};
    // Values are clamped to 0 to 1 before they are scaled: -1 gives 00 and 2 gives FF. The middle
    // one is 0.5 times 255, or 127.5, which rounds up to 128, hex 80.
    EXPECT_EQ(Zephron::RgbHex(outside), "00FF80");
}

}  // namespace
