// End to end: the view for people who cannot see the screen well, cannot pinch or get
// sick from motion, as a host reaches it through the headless runner: the description
// of the view (42), the steps instead of gestures (141) and reduced motion (142).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunnerSession.h"

namespace AccessSession {
namespace {

using nlohmann::json;
using TestSupport::Dump;
using TestSupport::LogLines;

// A runner session that can answer the start-up.
class Session : public TestSupport::RunnerSession {
public:
    // The host's answer to the start-up, as a phone's host gives it, and the intro played out.
    std::vector<json> Started() { return Play(TestSupport::StartupAnswer()); }
};

struct Said {
    int frame;
    std::string text;
    friend bool operator==(const Said& a, const Said& b) { return a.frame == b.frame && a.text == b.text; }
    friend std::ostream& operator<<(std::ostream& o, const Said& s) { return o << "[" << s.frame << "] " << s.text; }
};

// The descriptions of the view among the records, with their frames.
std::vector<Said> Descriptions(const std::vector<json>& records) {
    std::vector<Said> out;
    for (const json& r : records)
        if (r["kind"] == "host" && r["id"] == 42) out.push_back({r["frame"].get<int>(), r["param"].get<std::string>()});
    return out;
}

// The host calls as "ID PARAM" ("ID" alone without one), leaving out the camera's rests.
std::vector<std::string> HostCalls(const std::vector<json>& records) {
    std::vector<std::string> out;
    for (const json& r : records)
        if (r["kind"] == "host" && r["id"] != 39)
            out.push_back(std::to_string(r["id"].get<int>()) + (r["param"].is_null() ? "" : " " + r["param"].get<std::string>()));
    return out;
}

// The frame in which the viewer took the n-th host message of a piece (from 0).
int ReceivedFrame(const std::vector<json>& records, std::size_t n = 0) {
    for (const json& r : records)
        if (r["kind"] == "log" && r["text"].get<std::string>().rfind("Zephron received call with enum: ", 0) == 0 && n-- == 0)
            return r["frame"].get<int>();
    return -1;
}

// A piece of script and what it makes the viewer say: one sentence, `later` frames
// after the message (a focus selects once it has landed, at the frame's end), or, with
// LAST, the last of those it says; nothing for a null sentence.
struct SaidStep {
    static constexpr int LAST = -1;
    const char* script;
    const char* said;
    int later = 0;
};

// Plays the steps one after another, each with three frames after it.
void ExpectSaid(TestSupport::RunnerSession& session, const std::vector<SaidStep>& steps) {
    for (const SaidStep& step : steps) {
        const std::vector<json> records = session.Play(std::string(step.script) + "\nframes 3\n");
        const std::vector<Said> said = Descriptions(records);
        if (!step.said) {
            EXPECT_TRUE(said.empty()) << step.script << "\n" << Dump(records);
        } else if (step.later == SaidStep::LAST) {
            ASSERT_FALSE(said.empty()) << step.script << "\n" << Dump(records);
            EXPECT_EQ(said.back().text, step.said) << step.script << "\n" << Dump(records);
        } else {
            EXPECT_EQ(said, (std::vector<Said>{{ReceivedFrame(records) + step.later, step.said}}))
                << step.script << "\n" << Dump(records);
        }
    }
}

std::vector<json> Inspected(const std::vector<json>& records) {
    std::vector<json> out;
    for (const json& r : records)
        if (r["kind"] == "inspect") out.push_back(r);
    return out;
}

// The avatar's turn about the vertical axis, in degrees from -180 to 180.
float Yaw(const json& avatar) {
    float yaw = avatar["rotation"][1].get<float>();
    while (yaw > 180.0f) yaw -= 360.0f;
    return yaw;
}

// ---- The description of the view ----

// Each change in meaning is said once, in the frame that made it; what changes nothing
// says nothing, and changes that undo each other in one frame say nothing either.
TEST(AccessSessionTest, EachChangeOfMeaningIsSaidOnceInTheFrameThatMadeIt) {
    Session session;
    const std::vector<json> start = session.Play("frames 2\n");
    EXPECT_EQ(Descriptions(start), (std::vector<Said>{{0, "Male, organs."}})) << Dump(start);
    session.Started();

    const std::vector<SaidStep> steps = {
        {"send 114 1", "Female, organs."},
        {"send 114 1", nullptr},  // the female avatar already
        {"send 111 1", "Female, skeleton."},
        {"send 111 4", "Female, deep muscles."},
        {"send 111 5", nullptr},  // refused: the skin is not a layer of its own
        {"send 111 2\nsend 111 3", "Female, intermediate muscles."},  // one frame, one sentence
        {"send 111 0\nsend 114 0\nsend 114 1", "Female, organs."},
        {"send 136 Heart", "Female, organs. Showing only Heart."},
        {"send 136 Heart;Liver;Stomach", "Female, organs. Showing only 3 structures."},
        {"send 136", "Female, organs."},
        {"send 125 1", "Female, organs. Tutorial: pinch to zoom."},
        {"send 125 0", "Female, organs."},
        {"send 133 Heart;0;0", "Female, organs. Heart selected.", 1},
        {"send 112", "Female, organs."},
        {"send 136 Heart\nsend 136", nullptr},  // undone in its own frame
        {"send 114 0", "Male, organs."},
    };
    ExpectSaid(session, steps);
}

// Beside a selection the walk is said once it moves on, and not when the walk itself
// made the selection; a selection that outlives a reset leaves the walk heard too.
TEST(AccessSessionTest, TheWalkIsSaidBesideASelection) {
    Session session;
    session.Started();
    const std::vector<SaidStep> steps = {
        {"send 141 next-structure", "Male, organs. Brain, 1 of 13."},
        {"send 141 select\nseconds 2", "Male, organs. Brain selected.", SaidStep::LAST},
        {"send 141 next-structure", "Male, organs. Brain selected. Thyroid, 2 of 13."},
        {"send 141 previous-structure", "Male, organs. Brain selected."},  // back on what is selected
        {"send 141 previous-structure", "Male, organs. Brain selected. Prostate, 13 of 13."},
        // The selected organ outlives a reset; the walk starts again and is heard.
        {"send 119\nseconds 13", "Male, organs. Brain selected.", SaidStep::LAST},
        {"send 141 next-structure", nullptr},  // on the brain, which is selected
        {"send 141 next-structure", "Male, organs. Brain selected. Thyroid, 2 of 13."},
    };
    ExpectSaid(session, steps);
}

// A camera move that lands on a body part says so, once it is there; the camera
// leaving it says the view without it.
TEST(AccessSessionTest, ACameraMoveSaysWhereItLanded) {
    Session session;
    session.Started();
    const std::vector<json> there = session.Play("send 110 2;2;1\nseconds 1.5\n");
    std::vector<Said> said = Descriptions(there);
    ASSERT_EQ(said.size(), 1u) << Dump(there);
    EXPECT_EQ(said[0].text, "Male, organs. Close-up of the heart.");
    // The frame after the move's answer (the move lands at the end of a frame).
    int answered = -1;
    for (const json& r : there)
        if (r["kind"] == "host" && r["id"] == 10) answered = r["frame"].get<int>();
    EXPECT_EQ(said[0].frame, answered + 1);
    EXPECT_GT(said[0].frame - ReceivedFrame(there), 55);  // about a second after the request
    const std::vector<json> back = session.Play("send 110 14;2;1\nseconds 1.5\n");
    EXPECT_EQ(Descriptions(back), (std::vector<Said>{{ReceivedFrame(back), "Male, organs."}})) << Dump(back);
    // The tutorial of a tap flies there too.
    const std::vector<json> tutorial = session.Play("send 124 1;5\nseconds 1.5\n");
    said = Descriptions(tutorial);
    ASSERT_EQ(said.size(), 2u) << Dump(tutorial);
    EXPECT_EQ(said[0], (Said{ReceivedFrame(tutorial), "Male, organs. Tutorial: tap the liver."}));
    EXPECT_EQ(said[1].text, "Male, organs. Close-up of the liver. Tutorial: tap the liver.");
}

// While fingers are on the screen at most one sentence goes out a second, the last
// one when the second is over; the first free frame says what is seen then.
TEST(AccessSessionTest, AGestureHearsAtMostOneSentenceASecond) {
    Session session;
    session.Started();
    std::string script = "touch down 0 540 1500\nframes 1\n";
    for (int i = 0; i < 150; ++i) script += fmt::format("send 114 {}\nframes 1\n", (i + 1) % 2);
    script += "send 111 1\ntouch up 0 540 1500\nframes 1\nframes 2\n";
    const std::vector<json> records = session.Play(script);
    const std::vector<Said> said = Descriptions(records);
    ASSERT_GE(said.size(), 3u) << Dump(records);
    ASSERT_LE(said.size(), 5u) << Dump(records);
    for (std::size_t i = 1; i + 1 < said.size(); ++i) EXPECT_GE(said[i].frame - said[i - 1].frame, 60) << said[i];
    EXPECT_EQ(said.back().text, "Male, skeleton.");
    // The finger lifts in the frame after the last gender; the next one is free.
    EXPECT_EQ(said.back().frame, ReceivedFrame(records, 150) + 1);
}

// ---- Steps instead of gestures ----

// The walk goes through the shown layer's structures in the order of 32 (on the shown
// avatar only), round at either end, and says each; the layer and the avatar start it
// again.
TEST(AccessSessionTest, TheWalkGoesThroughTheShownLayerInTheOrderOfTheStructures) {
    Session session;
    session.Started();
    std::vector<std::string> organs;
    for (const json& r : session.Play("send 132\nframes 1\n")) {
        if (r["kind"] != "host" || r["id"] != 32) continue;
        std::istringstream list(r["param"].get<std::string>());
        for (std::string entry; std::getline(list, entry, ';');) {
            std::vector<std::string> f;
            std::istringstream fields(entry);
            for (std::string field; std::getline(fields, field, ':');) f.push_back(field);
            if (f.size() == 4 && f[1] == "0" && f[2] != "1") organs.push_back(f[3]);
        }
    }
    ASSERT_EQ(organs.size(), 13u);
    const int n = static_cast<int>(organs.size());
    for (int i = 0; i <= n; ++i) {
        const std::vector<json> records = session.Play("send 141 next-structure\nframes 1\n");
        const int at = i % n;
        EXPECT_EQ(Descriptions(records), (std::vector<Said>{{ReceivedFrame(records),
                                                             fmt::format("Male, organs. {}, {} of {}.", organs[at], at + 1, n)}}))
            << Dump(records);
    }
    // Back past the first: the last one.
    std::vector<json> records = session.Play("send 141 previous-structure\nframes 1\nsend 141 previous-structure\nframes 1\n");
    std::vector<Said> said = Descriptions(records);
    ASSERT_EQ(said.size(), 2u) << Dump(records);
    EXPECT_EQ(said[0].text, fmt::format("Male, organs. {}, {} of {}.", organs[n - 1], n, n));
    EXPECT_EQ(said[1].text, fmt::format("Male, organs. {}, {} of {}.", organs[n - 2], n - 1, n));
    // A structure hidden is skipped, and the count says so at once.
    records = session.Play("send 135 Thyroid:0\nframes 1\nsend 141 next-structure\nframes 1\nsend 141 next-structure\nframes 1\n"
                           "send 141 next-structure\nframes 1\n");
    said = Descriptions(records);
    ASSERT_EQ(said.size(), 4u) << Dump(records);
    EXPECT_EQ(said[0].text, fmt::format("Male, organs. {}, {} of {}.", organs[n - 2], n - 2, n - 1));
    EXPECT_EQ(said[2].text, fmt::format("Male, organs. {}, 1 of {}.", organs[0], n - 1));
    EXPECT_EQ(said[3].text, fmt::format("Male, organs. {}, 2 of {}.", organs[2], n - 1));
    // Hiding the structure the walk is on leaves the walk's place: the next step goes on from there.
    records = session.Play("send 135 Heart:0\nframes 1\nsend 141 next-structure\nframes 1\n");
    said = Descriptions(records);
    ASSERT_EQ(said.size(), 2u) << Dump(records);
    EXPECT_EQ(said[0].text, "Male, organs.");
    EXPECT_EQ(said[1].text, fmt::format("Male, organs. {}, 2 of {}.", organs[3], n - 2));
    session.Play("send 135 Heart:1;Thyroid:1\nframes 1\n");
    // Another layer starts a walk of its own.
    records = session.Play("send 111 1\nframes 1\nsend 141 previous-structure\nframes 1\n");
    said = Descriptions(records);
    ASSERT_EQ(said.size(), 2u) << Dump(records);
    EXPECT_EQ(said[0].text, "Male, skeleton.");
    EXPECT_EQ(said[1].text.rfind("Male, skeleton. ", 0), 0u);
    EXPECT_NE(said[1].text.find(" of "), std::string::npos);
    // The female avatar has no prostate: her walk is one shorter.
    records = session.Play("send 111 0\nsend 114 1\nsend 135 Thyroid:1\nframes 1\nsend 141 previous-structure\nframes 1\n");
    said = Descriptions(records);
    ASSERT_EQ(said.size(), 2u) << Dump(records);
    EXPECT_EQ(said[1].text.substr(said[1].text.size() - 9), fmt::format("{} of {}.", n - 1, n - 1));
}

// `select` selects the structure the walk is on as a tap on it does, with the host
// hearing what a tap gives; `deselect` ends it as a tap into empty space does.
TEST(AccessSessionTest, SelectAndDeselectAreTheTapsHostMessages) {
    Session session;
    session.Started();
    session.Play("send 141 next-structure\nframes 1\nsend 141 next-structure\nframes 1\n");  // the thyroid
    std::vector<json> records = session.Play("send 141 next-structure\nframes 1\n");
    ASSERT_EQ(Descriptions(records).size(), 1u);
    EXPECT_EQ(Descriptions(records)[0].text, "Male, organs. Heart, 3 of 13.");

    records = session.Play("send 141 select\nseconds 1.5\n");
    EXPECT_EQ(HostCalls(records), (std::vector<std::string>{"13 2", "34 Heart", "42 Male, organs. Heart selected.", "10 0"}))
        << Dump(records);
    EXPECT_EQ(Descriptions(records)[0].frame, ReceivedFrame(records));
    // Selected already: nothing (a second tap would end it).
    EXPECT_TRUE(HostCalls(session.Play("send 141 select\nseconds 1\n")).empty());
    records = session.Play("send 141 deselect\nseconds 1.5\n");
    EXPECT_EQ(HostCalls(records), (std::vector<std::string>{"14", "34 Heart", "42 Male, organs. Heart, 3 of 13."}))
        << Dump(records);

    // A bone on the skeleton: its name shown, as a tap on it shows it.
    session.Play("send 111 1\nframes 1\nsend 141 next-structure\nframes 1\n");
    records = session.Play("send 141 select\nframes 3\n");
    const std::vector<std::string> calls = HostCalls(records);
    ASSERT_EQ(calls.size(), 2u) << Dump(records);
    EXPECT_EQ(calls[0].rfind("34 ", 0), 0u);
    const std::string bone = calls[0].substr(3);
    EXPECT_EQ(calls[1].rfind("42 Male, skeleton. ", 0), 0u);
    EXPECT_EQ(calls[1].substr(calls[1].size() - 10), " selected.");
    records = session.Play("send 141 deselect\nframes 3\n");
    EXPECT_EQ(HostCalls(records)[0], "34 " + bone);
    // Nothing selected: a deselect tells nothing.
    EXPECT_TRUE(HostCalls(session.Play("send 141 deselect\nframes 3\n")).empty());
}

// The tap-to-select tutorial takes only its own organ, from a step as from a tap.
TEST(AccessSessionTest, ATutorialTakesOnlyItsOrganFromASelectStep) {
    Session session;
    session.Started();
    session.Play("send 124 1;2\nseconds 1.5\nsend 141 next-structure\nframes 1\n");  // the heart's tutorial; the brain
    std::vector<json> records = session.Play("send 141 select\nframes 3\n");
    EXPECT_TRUE(HostCalls(records).empty()) << Dump(records);
    session.Play("send 141 next-structure\nframes 1\n");
    records = session.Play("send 141 next-structure\nframes 1\nsend 141 select\nframes 3\n");
    const std::vector<std::string> calls = HostCalls(records);
    ASSERT_GE(calls.size(), 4u) << Dump(records);
    EXPECT_EQ(calls[0], "42 Male, organs. Heart, 3 of 13. Tutorial: tap the heart.");
    EXPECT_EQ(calls[1], "13 2");
    EXPECT_EQ(calls[2], "20");  // the tutorial is complete
    EXPECT_EQ(calls[3], "34 Heart");
}

// The turns and zooms are fixed steps that move as smoothly as the gestures: half-way
// after half their time, there after the whole; steps given quickly add up.
TEST(AccessSessionTest, TurnsAndZoomsAreFixedSmoothSteps) {
    Session session;
    session.Started();
    const auto avatar = [&](const std::string& script) { return Yaw(Inspected(session.Play(script + "inspect object Avatar\n"))[0]); };
    // The first step ends the idle spin; from there every step turns by 15 degrees.
    const float start = avatar("send 141 turn-left\nseconds 1\n");
    const auto turned = [&](float yaw) {
        float d = yaw - start;
        while (d > 180.0f) d -= 360.0f;
        while (d < -180.0f) d += 360.0f;
        return d;
    };
    const float mid = turned(avatar("send 141 turn-right\nseconds 0.25\n"));
    EXPECT_LT(mid, -1.0f);
    EXPECT_GT(mid, -14.0f);
    EXPECT_NEAR(turned(avatar("seconds 0.5\n")), -15.0f, 1e-2f);
    EXPECT_NEAR(turned(avatar("send 141 turn-left\nseconds 1\n")), 0.0f, 1e-2f);
    EXPECT_NEAR(turned(avatar("send 141 turn-left\nframes 1\nsend 141 turn-left\nseconds 1\n")), 30.0f, 1e-2f);

    const auto cameraZ = [&](const std::string& script) {
        return Inspected(session.Play(script + "inspect camera\n"))[0]["position"][2].get<float>();
    };
    const float home = cameraZ("send 110 14;0;0\nframes 2\n");  // the default view
    const float distance = -home;  // the pivot at the origin
    const float halfWay = cameraZ("send 141 zoom-in\nseconds 0.25\n");
    EXPECT_GT(halfWay, home + 0.01f);
    EXPECT_LT(halfWay, home + 0.2f * distance - 0.01f);
    EXPECT_NEAR(cameraZ("seconds 0.5\n"), home + 0.2f * distance, 1e-3f);
    EXPECT_NEAR(cameraZ("send 141 zoom-in\nframes 1\nsend 141 zoom-in\nseconds 1\n"), home + 0.6f * distance, 1e-3f);
    // No nearer than the steps' limit, and no further than the default view.
    EXPECT_NEAR(cameraZ("send 141 zoom-in\nseconds 1\nsend 141 zoom-in\nseconds 1\n"), home + 0.8f * distance, 1e-3f);
    std::string out;
    for (int i = 0; i < 6; ++i) out += "send 141 zoom-out\nseconds 1\n";
    EXPECT_NEAR(cameraZ(out), home, 1e-3f);
    // Behind the default view a step out stays, a step in comes nearer.
    const float behind = cameraZ("send 139 0;0;-4;0;0;0;0;0\nframes 2\n");
    EXPECT_FLOAT_EQ(cameraZ("send 141 zoom-out\nseconds 1\n"), behind);
    EXPECT_GT(cameraZ("send 141 zoom-in\nseconds 1\n"), behind + 0.1f);
}

// Turns and zooms wait while the camera is held, as the gestures do; the refusal is
// an information line.
TEST(AccessSessionTest, StepsWaitWhileTheCameraIsHeld) {
    Session session;
    session.Started();
    session.Play("send 141 next-structure\nframes 1\nsend 141 select\nseconds 1.5\n");  // the brain, selected
    const json before = Inspected(session.Play("inspect camera\n"))[0];
    std::vector<json> records = session.Play("send 141 turn-left\nsend 141 zoom-in\nseconds 1\ninspect camera\n");
    EXPECT_EQ(Inspected(records)[0]["position"], before["position"]);
    EXPECT_EQ(LogLines(records, "info"), (std::vector<std::string>{"Zephron received call with enum: 141", "View step message received",
                                                                "View step turn-left not taken: the camera is held",
                                                                "Zephron received call with enum: 141", "View step message received",
                                                                "View step zoom-in not taken: the camera is held"}))
        << Dump(records);
    EXPECT_TRUE(LogLines(records, "error").empty());
    // A tutorial holds them too.
    Session tutorial;
    tutorial.Started();
    records = tutorial.Play("send 124 1;2\nframes 1\nsend 141 zoom-in\nframes 1\n");
    EXPECT_EQ(LogLines(records, "info").back(), "View step zoom-in not taken: the camera is held") << Dump(records);
}

// ---- Reduced motion ----

// The values the intro ends in, as `inspect` shows them.
const char* const kIntroEnd =
    "inspect material Avatar_Bone _TextureState\ninspect material Avatar_Bone _FadeInHeight\n"
    "inspect material Avatar_Muscle _TextureState\ninspect material Avatar_Muscle _FadeInHeight\n"
    "inspect material Avatar_Skin _FadeInHeight\ninspect material Avatar_Heart _FadeInHeight\n"
    "inspect material Avatar_Heart _Scale\ninspect object Avatar/MaleAvatar/Muscles\n"
    "inspect object Avatar/FemaleAvatar/Muscles\ninspect object Avatar/MaleAvatar/Organs\n";

std::vector<json> Values(const std::vector<json>& records) {
    std::vector<json> out;
    for (json j : Inspected(records)) {
        j.erase("frame");
        out.push_back(j);
    }
    return out;
}

// The intro's end as the two kinds of intro reach it: the same values (to rounding),
// the same objects shown. The played intro leaves the avatar turned by its idle spin.
void ExpectSameEnd(const std::vector<json>& expected, const std::vector<json>& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (expected[i]["what"] == "material") {
            EXPECT_EQ(expected[i]["material"], actual[i]["material"]);
            EXPECT_NEAR(expected[i]["value"].get<float>(), actual[i]["value"].get<float>(), 1e-5f) << expected[i].dump();
        } else {
            for (const char* key : {"path", "activeFlag", "activeInScene", "position", "scale"})
                EXPECT_EQ(expected[i][key], actual[i][key]) << expected[i].dump() << "\n" << actual[i].dump();
        }
    }
}

// Thirty idle seconds under reduced motion leave the avatar as it was: no idle spin
// (which turns it without reduced motion).
TEST(AccessSessionTest, ReducedMotionHasNoIdleSpin) {
    for (bool reduced : {true, false}) {
        Session session;
        session.Started();
        session.Play(reduced ? "send 142 1\nframes 1\n" : "frames 1\n");
        const std::vector<json> records = session.Play("inspect object Avatar\nseconds 30\ninspect object Avatar\nseconds 10\ninspect object Avatar\n");
        const std::vector<json> seen = Inspected(records);
        ASSERT_EQ(seen.size(), 3u);
        if (reduced) {
            const std::vector<json> values = Values(records);
            EXPECT_EQ(values[1], values[0]) << Dump(records);
            EXPECT_EQ(values[2], values[0]);
        } else {
            EXPECT_NE(seen[2]["rotation"], seen[0]["rotation"]) << Dump(records);
        }
    }
}

// Under reduced motion the intro is at its end state on the first frame: the state a
// played intro ends in, the camera free and the avatar still; a reset keeps it so.
TEST(AccessSessionTest, ReducedMotionShowsTheIntrosEndOnTheFirstFrame) {
    Session played;
    played.Play("seconds 14\n");
    const std::vector<json> end = Values(played.Play(kIntroEnd));

    Session reduced;
    std::vector<json> records = reduced.Play(std::string("send 142 1\nframes 1\n") + kIntroEnd);
    ExpectSameEnd(end, Values(records));
    EXPECT_EQ(ReceivedFrame(records), 1);
    // The camera is free at once: a turn step is taken.
    records = reduced.Play("send 141 turn-right\nframes 1\ninspect object Avatar\n");
    EXPECT_TRUE(LogLines(records, "error").empty());
    EXPECT_NEAR(Yaw(Inspected(records)[0]), -15.0f, 1e-2f) << Dump(records);  // and it snaps

    // A reset keeps reduced motion: the new scene starts at the end, and stays still.
    records = reduced.Play(std::string("send 119\nframes 2\n") + kIntroEnd + "inspect object Avatar\n");
    int loaded = -1;
    for (const json& r : records)
        if (r["kind"] == "host" && r["id"] == 12) loaded = r["frame"].get<int>();
    std::vector<json> values = Values(records);
    ASSERT_EQ(values.size(), end.size() + 1);
    const json avatar = values.back();
    values.pop_back();
    ExpectSameEnd(end, values);
    EXPECT_EQ(Inspected(records)[0]["frame"].get<int>(), loaded + 1);
    const std::vector<json> later = Inspected(reduced.Play("seconds 35\ninspect object Avatar\n"));
    json still = later[0];
    still.erase("frame");
    EXPECT_EQ(still, avatar);
    EXPECT_NEAR(Yaw(avatar), 0.0f, 1e-4f);
}

// Camera transitions snap and fades take a tenth of their time; switched off, both
// take their time again.
TEST(AccessSessionTest, ReducedMotionSnapsTheCameraAndShortensFades) {
    Session session;
    session.Started();
    std::vector<json> records = session.Play("send 142 1\nsend 110 2;2;1.5\nframes 1\ninspect camera\ninspect object CameraTargets/Male/heart\n");
    std::vector<json> seen = Inspected(records);
    ASSERT_EQ(seen.size(), 2u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(seen[0]["position"][i].get<float>(), seen[1]["position"][i].get<float>(), 1e-4f);
    EXPECT_EQ(HostCalls(records)[0], "10 0");
    // The skeleton fades in within a tenth of its second.
    seen = Inspected(session.Play("send 110 14;0;0\nsend 111 1\nframes 8\ninspect material Avatar_Bone _TextureState\n"));
    EXPECT_FLOAT_EQ(seen[0]["value"].get<float>(), 1.0f);
    // Off again: a second's fade is half-way after half a second, a move takes its time.
    session.Play("send 142 0\nsend 111 0\nseconds 2\n");
    seen = Inspected(session.Play("send 111 1\nseconds 0.5\ninspect material Avatar_Bone _TextureState\n"));
    EXPECT_GT(seen[0]["value"].get<float>(), 0.3f);
    EXPECT_LT(seen[0]["value"].get<float>(), 0.8f);
    records = session.Play("send 111 0\nsend 110 2;2;1.5\nframes 1\ninspect camera\nseconds 2\n");
    EXPECT_LT(Inspected(records)[0]["position"][2].get<float>(), -1.0f);  // still far from the heart
}

}  // namespace
}  // namespace AccessSession
