// End to end: a host session that turns, zooms, colours, hides, isolates and selects,
// captures the view state, and brings it back after a reset, in the same viewer and
// in a fresh one (as a recreated Activity would), gets back the same inspect answers.
// A refused state changes nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"

namespace {

using nlohmann::json;

// A runner of its own whose lines can be read script by script.
class Session {
public:
    Session() : m_Runner(m_Out, Zephron::RunOptions{}) {}
    // The viewer lives on between calls, so a later script continues from the view the earlier one
    // left. Only the JSON lines written during this call are returned; other output is passed
    // over, and a broken JSON line throws and fails the test.
    std::vector<json> Play(const std::string& script) {
        m_Runner.Play(Zephron::ParseScript(script));
        std::vector<json> lines;
        std::istringstream in(m_Out.str().substr(m_Read));
        // Moved to the end of the output before parsing, so the next call starts after everything
        // this one has seen.
        m_Read = m_Out.str().size();
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] == '{') lines.push_back(json::parse(line));
        return lines;
    }

private:
    // Declared before the runner, which writes to it: members are built in this order and
    // destroyed in reverse, so the stream exists for the runner's whole life.
    std::ostringstream m_Out;
    std::size_t m_Read = 0;
    Zephron::ScriptRunner m_Runner;
};

// The host's start-up answer, the intro, a drag and a pinch, then the host's colours,
// hidden structures, isolation and x-ray, and a focus that selects a muscle.
const std::string kSession = R"(screen 360 640
send 113 0;1
send 122 0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1
seconds 13
touch down 0 100 320
frames 1
touch move 0 130 322
frames 1
touch move 0 160 324
frames 1
touch up 0 160 324
seconds 1
touch down 0 150 300
touch down 1 210 300
frames 2
touch move 0 130 300
touch move 1 230 300
frames 1
touch move 0 110 300
touch move 1 250 300
frames 1
touch up 0 110 300
touch up 1 250 300
seconds 1
send 115 5:00FF00;4:FFD700
send 134 Biceps_Brachii_L:0000FF;Heart:FF0000;Deltoid_Muscular_L:FFFF00
send 135 Liver:0;Skull:0;Triceps_Brachii_L:0
send 136 Biceps_Brachii_L;Deltoid_Muscular_L;Skin
send 137 0.4
send 133 Biceps_Brachii_L;2;0.5
seconds 2
)";

// What inspect sees of the view: the camera, the avatar's objects, the layers' materials.
std::string Inspections() {
    // The order matters: the camera is answer 0 and Avatar is answer 1, which the idle check below
    // picks by index. With 14 objects and 9 materials of 10 parameters each, a full set is 1 + 14
    // + 90 = 105 lines.
    std::string s = "inspect camera\n";
    for (const char* path :
         {"Avatar", "Avatar/MaleAvatar", "Avatar/FemaleAvatar", "Avatar/MaleAvatar/Organs", "Avatar/MaleAvatar/Organs/Liver",
          "Avatar/MaleAvatar/Skeleton", "Avatar/MaleAvatar/Skeleton/Skull", "Avatar/MaleAvatar/Muscles",
          "Avatar/MaleAvatar/Muscles/Superficial/Biceps_Brachii_L", "Avatar/MaleAvatar/Muscles/Superficial/Pectoralis_Major_L",
          "Avatar/MaleAvatar/Muscles/Deep", "Avatar/MaleAvatar/Skin", "Annotation/Background", "Annotation"})
        s += std::string("inspect object ") + path + "\n";
    for (const char* material : {"Avatar_Heart", "Avatar_Liver", "Avatar_Stomach", "Avatar_Brain", "Avatar_Lungs",
                                 "Avatar_Muscle", "Avatar_Bone", "Avatar_Joint", "Avatar_Skin"})
        for (const char* param : {"_TextureState", "_Color", "_FadeInHeight", "_MaxHeight", "_Scale", "_SurfaceDetail",
                                  "renderQueue", "_Mode", "_ZWrite", "_ALPHABLEND_ON"})
            s += std::string("inspect material ") + material + " " + param + "\n";
    return s;
}

// The inspect answers without their frame numbers.
std::vector<json> Answers(const std::vector<json>& lines) {
    std::vector<json> out;
    // Each line is taken by value because its frame number is erased. Two sessions reach the same
    // view after different numbers of frames, so the numbers would make equal answers differ.
    for (json j : lines)
        if (j["kind"] == "inspect") {
            j.erase("frame");
            out.push_back(j);
        }
    return out;
}

// The params of the messages with this id that the viewer sent to the host, in order. A null param
// reads as "", so a message without text still counts as one entry.
std::vector<std::string> Sent(const std::vector<json>& lines, int id) {
    std::vector<std::string> out;
    for (const json& j : lines)
        if (j["kind"] == "host" && j["id"] == id) out.push_back(j["param"].is_null() ? "" : j["param"].get<std::string>());
    return out;
}

// The texts of log lines of any level but info, so a warning counts as an error here too.
std::vector<std::string> Errors(const std::vector<json>& lines) {
    std::vector<std::string> out;
    for (const json& j : lines)
        if (j["kind"] == "log" && j["level"] != "info") out.push_back(j["text"]);
    return out;
}

void ExpectSameAnswers(const std::vector<json>& a, const std::vector<json>& b, const char* what) {
    // Guards the indexing of b below. A fatal failure leaves only this helper; the calling test
    // goes on.
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << what << ": " << a[i].dump();
}

// Plays the reference session once for the whole suite and keeps its results in statics. The tests
// read them and copy the state before altering it, so their order does not matter.
class ViewStateSession : public ::testing::Test {
protected:
    // The session's inspect answers and the state it captured, played once.
    static void SetUpTestSuite() {
        Session first;
        // The state is captured before the inspections, with two frames between, so the answers
        // describe the view that the state was taken from. Message 130 is answered by message 30,
        // whose param is the state.
        const std::vector<json> lines = first.Play(kSession + "send 130\nframes 2\n" + Inspections());
        const std::vector<std::string> states = Sent(lines, 30);
        ASSERT_EQ(states.size(), 1u);
        s_State = new std::string(states[0]);
        s_Answers = new std::vector<json>(Answers(lines));
        s_Errors = new std::vector<std::string>(Errors(lines));
    }
    static void TearDownTestSuite() {
        delete s_State;
        delete s_Answers;
        delete s_Errors;
    }
    static inline std::string* s_State = nullptr;
    static inline std::vector<json>* s_Answers = nullptr;
    static inline std::vector<std::string>* s_Errors = nullptr;
};

TEST_F(ViewStateSession, TheStateIsOneVersionedLineOfWhatThePersonSet) {
    // front() is evaluated only when the check fails, and then the list has an entry.
    EXPECT_TRUE(s_Errors->empty()) << s_Errors->front();
    const std::string& state = *s_State;
    // rfind from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(state.rfind("v1;gender=0;layer=2;organ=14;structure=Biceps_Brachii_L;", 0), 0u) << state;
    EXPECT_EQ(state.find('\n'), std::string::npos);
    // Colours and isolated names come back in another order than the session sent them:
    // Biceps_Brachii_L was sent first and is listed last. The x-ray value 0.4 is held as a float
    // and written with nine significant digits, 0.400000006, enough to read back the same float.
    for (const char* part : {"colours=Heart:FF0000,Deltoid_Muscular_L:FFFF00,Biceps_Brachii_L:0000FF;",
                             ";hidden=Liver,Skull,Triceps_Brachii_L;", ";isolated=Skin,Deltoid_Muscular_L,Biceps_Brachii_L;",
                             ";xray=0.400000006;", ";organs=0:1,1:1,2:1,"})
        EXPECT_NE(state.find(part), std::string::npos) << part << "\n" << state;
}

TEST_F(ViewStateSession, AResetAndARestoreBringTheViewBackExactly) {
    Session session;
    session.Play(kSession);
    // The host answers the reset's start-up announcement as it did the first.
    const std::vector<json> lines =
        session.Play("send 119\nframes 5\nsend 113 0;1\nframes 2\nsend 131 " + *s_State + "\nframes 2\n" + Inspections());
    // Message 31 answers a restore: "0" when the state was taken, "1" when it was refused.
    EXPECT_EQ(Sent(lines, 31), std::vector<std::string>{"0"});
    EXPECT_TRUE(Errors(lines).empty()) << Errors(lines).front();
    // The comparison is exact, with no tolerance for numbers, so a restored camera or colour has
    // to match to the last printed digit two frames after the restore.
    ExpectSameAnswers(*s_Answers, Answers(lines), "after the reset");
}

TEST_F(ViewStateSession, AFreshViewerTakesTheStateInTheMiddleOfItsIntroAndOfAGlide) {
    Session fresh;
    // The restore arrives after 3 + 20 frames, under half a second at the default step, where the
    // reference session gave the intro 13 seconds. The 3 seconds played after the inspections
    // leave time for a message from the glide to show up, if one were still to come.
    const std::vector<json> lines = fresh.Play("screen 360 640\nsend 113 0;1\nframes 3\nsend 110 2;2;2\nframes 20\nsend 131 " +
                                               *s_State + "\nframes 2\n" + Inspections() + "seconds 3\n");
    EXPECT_EQ(Sent(lines, 31), std::vector<std::string>{"0"});
    EXPECT_TRUE(Sent(lines, 10).empty()) << "the glide was stopped where it was";
    ExpectSameAnswers(*s_Answers, Answers(lines), "in a fresh viewer");
    // The idle timer starts again: 29 seconds later the avatar stands as it was.
    const std::vector<json> later = fresh.Play("seconds 26\ninspect object Avatar\n");
    ASSERT_EQ(Answers(later).size(), 1u);
    // Index 1 is the Avatar object, the second line of Inspections().
    EXPECT_EQ(Answers(later)[0], (*s_Answers)[1]);
}

TEST_F(ViewStateSession, ARefusedStateChangesNothing) {
    std::string female = *s_State;
    // Both texts are 8 characters long, so the rest of the state keeps its place.
    female.replace(female.find("gender=0"), 8, "gender=1");
    std::string prostate = *s_State;
    // Needs both changes: organ 10 is refused for the female avatar, while the female state that
    // keeps organ 14 is accepted below.
    prostate.replace(prostate.find("organ=14"), 8, "organ=10");
    prostate.replace(prostate.find("gender=0"), 8, "gender=1");
    std::string groups = *s_State;
    // Puts one more entry in front of the list, so the state describes 13 layer objects and not
    // 12.
    groups.replace(groups.find(";groups="), 8, ";groups=1,");
    struct Case {
        std::string state;
        std::string error;
    };
    // An empty error marks the state that is accepted. The v9 case drops the first three
    // characters, "v1;", and keeps every field, so only the version can be at fault.
    const std::vector<Case> cases = {
        {"v1;gender=0", "Param error: View state field missing: layer"},
        {"v9;" + s_State->substr(3), "Param error: View state version is not supported: v9"},
        {prostate, "View state refused: the female avatar has no prostate"},
        {groups, "View state refused: it describes 13 layer objects where this viewer has 12"},
        {female, ""},  // the female avatar has every muscle: this one is taken
    };
    Session session;
    session.Play(kSession);
    // Taken from this same session, just before the refused states are tried.
    const std::vector<json> before = Answers(session.Play(Inspections()));
    for (const Case& c : cases) {
        // The accepted state is left for the end, as it changes the view that the refused ones are
        // compared with.
        if (c.error.empty()) continue;
        const std::vector<json> lines = session.Play("send 131 " + c.state + "\nframes 2\n" + Inspections());
        EXPECT_EQ(Sent(lines, 31), std::vector<std::string>{"1"}) << c.error;
        EXPECT_EQ(Errors(lines), std::vector<std::string>{c.error});
        // The session is not restarted between cases, so a trace left by one refusal would also
        // show in the cases after it.
        ExpectSameAnswers(before, Answers(lines), c.error.c_str());
    }
    const std::vector<json> lines = session.Play("send 131 " + female + "\nframes 2\ninspect object Avatar/FemaleAvatar\n");
    EXPECT_EQ(Sent(lines, 31), std::vector<std::string>{"0"});
    // at() throws when there is no answer, which fails the test without reading past the end.
    EXPECT_EQ(Answers(lines).at(0)["activeFlag"], true);
}

// The host still gets exactly one answer, message 40 with no picture text, so it is not left
// waiting; the reason goes to the log.
TEST(ViewPictureWithoutRenderer, IsAnErrorLineAndAnEmptyPicture) {
    Session session;
    const std::vector<json> lines = session.Play("send 140 360;640\n");
    EXPECT_EQ(Sent(lines, 40), std::vector<std::string>{""});
    EXPECT_EQ(Errors(lines), std::vector<std::string>{"No picture can be drawn: this viewer has no renderer"});
}

}  // namespace
