/*
 * Checks that keys pressed and released between two frames still all reach an ImGui text field, in
 * order, when KeyTrickle spreads them over frames. Raw events are queued first, then one Deliver
 * call per frame hands part of the queue to ImGui's key state, and what is left waits for later
 * frames. The table-driven cases compare the text that results, and the last test drives the queue
 * without ImGui to count the events per frame and the limit on waiting ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "platform/desktop/KeyTrickle.h"

using Zephron::KeyTrickle;

namespace {

// The same four keys that Frame folds into KeyCtrl and KeyShift.
bool IsModifier(int key) {
    return key == GLFW_KEY_LEFT_CONTROL || key == GLFW_KEY_RIGHT_CONTROL || key == GLFW_KEY_LEFT_SHIFT ||
           key == GLFW_KEY_RIGHT_SHIFT;
}

// One raw event of the window: a key's press ('+') or release ('-'), or a character.
struct Raw {
    char kind;  // '+', '-' or 'c'
    int key = 0;
    unsigned int c = 0;
};
Raw Down(int key) { return {'+', key}; }
Raw Up(int key) { return {'-', key}; }
// Frame queues kind 't' as a press followed by a release of the same key.
Raw Tap(int key) { return {'t', key}; }  // down and up within one frame
// Going through unsigned char keeps a negative char from widening to a huge code point.
Raw Typed(char c) { return {'c', 0, static_cast<unsigned char>(c)}; }

// Dear ImGui with one focused text field holding "hello", fed as the window feeds it:
// the window's events arrive between frames and go through the trickle, and ImGui
// takes them as its GLFW backend does.
class PanelField {
public:
    PanelField() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Without an ini file no window state carries over from one run to the next.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800, 600);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // The pixels go unused; asking for them builds the font atlas, which NewFrame needs.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        // KeyMap values are indices into KeysDown, so GLFW key codes can index that array
        // directly.
        io.KeyMap[ImGuiKey_LeftArrow] = GLFW_KEY_LEFT;
        io.KeyMap[ImGuiKey_RightArrow] = GLFW_KEY_RIGHT;
        io.KeyMap[ImGuiKey_Home] = GLFW_KEY_HOME;
        io.KeyMap[ImGuiKey_End] = GLFW_KEY_END;
        io.KeyMap[ImGuiKey_Delete] = GLFW_KEY_DELETE;
        io.KeyMap[ImGuiKey_Backspace] = GLFW_KEY_BACKSPACE;
        io.KeyMap[ImGuiKey_A] = GLFW_KEY_A;
        std::strcpy(m_Text, "hello");
        m_Focus = true;
        // A focus request takes effect in a later frame, so the field needs a few empty ones
        // before it accepts keys.
        for (int i = 0; i < 3; ++i) Frame({});
        // The cursor to the end of the text, one key per frame.
        Frame({Down(GLFW_KEY_END)});
        // Released in a frame of its own, so End is seen as pressed and no key is down when a test
        // starts.
        Frame({Up(GLFW_KEY_END)});
    }
    ~PanelField() { ImGui::DestroyContext(); }

    void Frame(const std::vector<Raw>& events) {
        for (const Raw& r : events) {
            if (r.kind == 'c') m_Keys.Char(r.c);
            if (r.kind == '+' || r.kind == 't') m_Keys.Key(r.key, 0, GLFW_PRESS, 0);
            if (r.kind == '-' || r.kind == 't') m_Keys.Key(r.key, 0, GLFW_RELEASE, 0);
        }
        // Must come before NewFrame, which samples KeysDown once per frame: a press and release
        // delivered together would leave the key up and the stroke unseen.
        m_Keys.Deliver([](const KeyTrickle::Event& e) {
            ImGuiIO& io = ImGui::GetIO();
            if (e.isChar) {
                io.AddInputCharacter(e.codepoint);
                return;
            }
            if (e.action == GLFW_PRESS) io.KeysDown[e.key] = true;
            if (e.action == GLFW_RELEASE) io.KeysDown[e.key] = false;
            // Worked out from both sides after each key event, so releasing one Ctrl while the
            // other is held keeps KeyCtrl set.
            io.KeyCtrl = io.KeysDown[GLFW_KEY_LEFT_CONTROL] || io.KeysDown[GLFW_KEY_RIGHT_CONTROL];
            io.KeyShift = io.KeysDown[GLFW_KEY_LEFT_SHIFT] || io.KeysDown[GLFW_KEY_RIGHT_SHIFT];
        });
        ImGui::NewFrame();
        ImGui::Begin("panel");
        // Applies to the next widget, so it has to precede InputText; m_Focus limits it to one
        // frame.
        if (m_Focus) ImGui::SetKeyboardFocusHere();
        m_Focus = false;
        ImGui::InputText("##field", m_Text, sizeof m_Text);
        ImGui::End();
        ImGui::Render();
    }
    std::string Text() const { return m_Text; }
    std::size_t Waiting() const { return m_Keys.Waiting(); }

private:
    KeyTrickle m_Keys{GLFW_PRESS, GLFW_RELEASE, IsModifier};
    char m_Text[64] = {};
    bool m_Focus = false;
};

struct Edit {
    const char* name;
    std::vector<Raw> oneFrame;  // all between two frames, as quick keys come
    const char* expected;
};

class QuickKeys : public ::testing::TestWithParam<Edit> {};

TEST_P(QuickKeys, AllReachThePanelsTextField) {
    PanelField field;
    ASSERT_EQ(field.Text(), "hello");
    field.Frame(GetParam().oneFrame);
    // Empty frames drain what the first one left queued; the Waiting check below confirms that ten
    // were enough.
    for (int i = 0; i < 10; ++i) field.Frame({});
    EXPECT_EQ(field.Text(), GetParam().expected);
    EXPECT_EQ(field.Waiting(), 0u);
}

// In LeftEndAndTyping, End cancels the two Lefts, X gives "helloX", and one more Left puts Y
// before the X: "helloYX". In CtrlAThenTyping the x replaces the selected "hello", which fails if
// Ctrl is released before A is seen.
const Edit EDITS[] = {
    {"Backspace", {Tap(GLFW_KEY_BACKSPACE)}, "hell"},
    {"TwoBackspaces", {Tap(GLFW_KEY_BACKSPACE), Tap(GLFW_KEY_BACKSPACE)}, "hel"},
    {"HomeThenTyping", {Tap(GLFW_KEY_HOME), Typed('X')}, "Xhello"},
    {"LeftEndAndTyping",
     {Tap(GLFW_KEY_LEFT), Tap(GLFW_KEY_LEFT), Tap(GLFW_KEY_END), Typed('X'), Tap(GLFW_KEY_LEFT), Typed('Y')},
     "helloYX"},
    {"CtrlAThenTyping", {Down(GLFW_KEY_LEFT_CONTROL), Tap(GLFW_KEY_A), Up(GLFW_KEY_LEFT_CONTROL), Typed('x')}, "x"},
    {"TypingThenBackspaceThenTyping", {Typed('a'), Typed('b'), Tap(GLFW_KEY_BACKSPACE), Typed('c')}, "helloac"},
    {"ShiftedTyping", {Down(GLFW_KEY_LEFT_SHIFT), Typed('A'), Typed('B'), Up(GLFW_KEY_LEFT_SHIFT)}, "helloAB"},
};

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, QuickKeys, ::testing::ValuesIn(EDITS),
                         [](const ::testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); });

TEST(KeyTrickle, AFrameTakesAtLeastOneEventAndRepeatsAreNoChange) {
    KeyTrickle keys(GLFW_PRESS, GLFW_RELEASE, IsModifier);
    for (int i = 0; i < 3; ++i) {
        keys.Key(GLFW_KEY_X, 0, GLFW_PRESS, 0);
        keys.Key(GLFW_KEY_X, 0, GLFW_REPEAT, 0);
        keys.Key(GLFW_KEY_X, 0, GLFW_RELEASE, 0);
    }
    std::vector<int> perFrame;
    // Ends only because each Deliver takes at least one event; the nine queued here leave in six
    // frames.
    while (keys.Waiting() > 0) {
        int n = 0;
        keys.Deliver([&](const KeyTrickle::Event&) { ++n; });
        perFrame.push_back(n);
    }
    // press + repeat | release | press + repeat | release | ...: one change of X a frame
    EXPECT_EQ(perFrame, (std::vector<int>{2, 1, 2, 1, 2, 1}));
    // The queue is empty at this point, so ten characters more than the limit must leave exactly
    // MAX_WAITING.
    for (std::size_t i = 0; i < KeyTrickle::MAX_WAITING + 10; ++i) keys.Char('a');
    EXPECT_EQ(keys.Waiting(), KeyTrickle::MAX_WAITING);
}

}  // namespace
