#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <string>

#include "platform/desktop/StepKeys.h"

namespace {

struct KeyCase {
    int key;
    int mods;
    const char* step;  // nullptr: none
    bool repeats;
};

// The window's keys for the view steps: the arrows turn, + and - zoom, Tab and
// Shift+Tab walk, Enter selects, Escape deselects; with Ctrl, Alt or Super none is a
// step, and other keys (R, F, the up arrow) are none.
TEST(StepKeysTest, TheKeysTakeTheStepsAHostGivesThem) {
    const KeyCase cases[] = {
        {GLFW_KEY_LEFT, 0, "turn-left", true},
        {GLFW_KEY_RIGHT, GLFW_MOD_SHIFT, "turn-right", true},
        {GLFW_KEY_EQUAL, GLFW_MOD_SHIFT, "zoom-in", true},
        {GLFW_KEY_EQUAL, 0, "zoom-in", true},
        {GLFW_KEY_KP_ADD, 0, "zoom-in", true},
        {GLFW_KEY_MINUS, 0, "zoom-out", true},
        {GLFW_KEY_KP_SUBTRACT, GLFW_MOD_NUM_LOCK, "zoom-out", true},
        {GLFW_KEY_TAB, 0, "next-structure", true},
        {GLFW_KEY_TAB, GLFW_MOD_SHIFT, "previous-structure", true},
        {GLFW_KEY_ENTER, 0, "select", false},
        {GLFW_KEY_KP_ENTER, 0, "select", false},
        {GLFW_KEY_ESCAPE, 0, "deselect", false},
        {GLFW_KEY_TAB, GLFW_MOD_CONTROL, nullptr, true},
        {GLFW_KEY_LEFT, GLFW_MOD_ALT, nullptr, true},
        {GLFW_KEY_ESCAPE, GLFW_MOD_SUPER, nullptr, false},
        {GLFW_KEY_UP, 0, nullptr, true},
        {GLFW_KEY_R, 0, nullptr, true},
        {GLFW_KEY_F, 0, nullptr, true},
    };
    for (const KeyCase& c : cases) {
        const char* step = Zephron::ViewStepOfKey(c.key, c.mods);
        EXPECT_EQ(step ? std::string(step) : "(none)", c.step ? std::string(c.step) : "(none)") << c.key << " " << c.mods;
        EXPECT_EQ(Zephron::ViewStepRepeats(c.key), c.repeats) << c.key;
    }
}

}  // namespace
