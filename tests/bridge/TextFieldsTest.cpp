// The host parameter's fields read in place: the same fields as a plain split, and a
// parameter of a million separators costs no list of a million fields in any handler
// (counted by the bytes allocated while it is handled).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bridge/ARAPI.h"
#include "bridge/TextFields.h"
#include "engine/app/Log.h"
#include "support/AllocationCount.h"

namespace {

// The fields as the definition gives them: every separator ends one.
std::vector<std::string_view> PlainSplit(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == separator) {
            fields.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    fields.push_back(text.substr(start));
    return fields;
}

template <std::size_t N>
void ExpectLeadingFields(std::string_view text) {
    const std::vector<std::string_view> plain = PlainSplit(text, ';');
    const LeadingFields<N> fields(text, ';');
    ASSERT_EQ(fields.size(), plain.size()) << text;
    for (std::size_t i = 0; i < std::min(N, plain.size()); ++i) EXPECT_EQ(fields[i], plain[i]) << text << " " << i;
}

}  // namespace

TEST(TextFieldsTest, FieldsAgreeWithAPlainSplit) {
    std::vector<std::string> texts = {"", ";", ";;", "a", "a;", ";a", "a;;b", "2;2;1.5", "a;b;c;d;e;f;g;h;i;j", "::;:"};
    std::mt19937 random(29);
    for (int round = 0; round < 500; ++round) {
        std::string text;
        const int length = std::uniform_int_distribution<int>(0, 24)(random);
        for (int i = 0; i < length; ++i) text += "ab;:"[random() % 4];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        ExpectLeadingFields<1>(text);
        ExpectLeadingFields<2>(text);
        ExpectLeadingFields<3>(text);
        ExpectLeadingFields<8>(text);
        std::vector<std::string_view> visited;
        EXPECT_TRUE(ForEachField(text, ';', [&](std::string_view f) {
            visited.push_back(f);
            return true;
        }));
        EXPECT_EQ(visited, PlainSplit(text, ';')) << text;
        // A visit that says stop ends it there.
        std::size_t seen = 0;
        const bool whole = ForEachField(text, ';', [&](std::string_view) { return ++seen < 2; });
        EXPECT_EQ(whole, PlainSplit(text, ';').size() < 2) << text;
        EXPECT_EQ(seen, std::min<std::size_t>(2, PlainSplit(text, ';').size())) << text;
    }
}

// Every handler that reads fields, given a megabyte of separators: it holds no more
// than a small part of the parameter's size while it reads it, and says what was wrong.
TEST(TextFieldsTest, AMillionSeparatorsCostNoListOfFields) {
    {
        Engine::LogCapture quiet;
        ARAPI::HandleNativeCall(0, "");  // the table is built
    }
    struct Case {
        std::int32_t id;
        char separator;
        std::string lineStart;  // the start of its error line
        std::string head = {};  // what comes before the separators
    };
    const std::string stateHead = "v1;gender=0;layer=0;organ=0;structure=-;organs=-;colours=;hidden=;isolated=;xray=0;";
    const std::vector<Case> cases = {
        {131, ';', "Param error: View state field expected: gender, but got: ", "v1;"},
        {131, ',', "Param error: Invalid view state field: camera=,,,", stateHead + "camera="},
        {131, ',', "Param error: Invalid view state field: organs=,,,", "v1;gender=0;layer=0;organ=0;structure=-;organs="},
        {102, ';', "Invalid params sent for enum 102"},
        {103, ';', "Invalid params sent for enum 103"},
        {110, ';', "Param error: Expected three params for zoom to object but got 1048577."},
        {113, ';', "Param error: Expected two params but got 1048577."},
        {124, ';', "Param error: expected integer for setting selection tutorial state"},
        {133, ';', "Param error: Expected three params for focus structure but got 1048577."},
        {134, ';', "Param error: invalid pair given for structure map: . Full param is"},
        {134, ':', "Param error: invalid pair given for structure map:"},
        {135, ':', "Param error: invalid pair given for structure map:"},
        {136, ';', "Param error: No structure named: "},
        {139, ';', "Param error: Expected eight params for set camera but got 1048577."},
        {140, ';', "Param error: Expected two params for picture but got 1048577."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string param = c.head + std::string(std::size_t{1} << 20, c.separator);
        Engine::LogCapture log;
        const TestSupport::AllocationCount held = TestSupport::CountAllocations([&] { ARAPI::HandleNativeCall(c.id, param); });
        EXPECT_LT(held.bytes, std::size_t{64} << 10);
        const std::vector<std::string> lines = log.Texts();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.starts_with(c.lineStart); }))
            << (lines.empty() ? std::string("no lines") : lines.back());
    }
}
