/*
 * Maps GLFW key and modifier numbers to the step names that a key handler sends on, and separately
 * tells which keys may act again while held.
 */
#include "platform/desktop/StepKeys.h"

#include <GLFW/glfw3.h>

namespace Zephron {

const char* ViewStepOfKey(int key, int mods) {
    // Lock-key bits in `mods` are not tested, so Caps Lock does not switch the steps off.
    if (mods & (GLFW_MOD_CONTROL | GLFW_MOD_ALT | GLFW_MOD_SUPER)) return nullptr;
    switch (key) {
        case GLFW_KEY_LEFT: return "turn-left";
        case GLFW_KEY_RIGHT: return "turn-right";
        case GLFW_KEY_EQUAL:
        case GLFW_KEY_KP_ADD: return "zoom-in";
        case GLFW_KEY_MINUS:
        case GLFW_KEY_KP_SUBTRACT: return "zoom-out";
        case GLFW_KEY_TAB: return (mods & GLFW_MOD_SHIFT) ? "previous-structure" : "next-structure";
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: return "select";
        case GLFW_KEY_ESCAPE: return "deselect";
        default: return nullptr;
    }
}

bool ViewStepRepeats(int key) {
    return key != GLFW_KEY_ENTER && key != GLFW_KEY_KP_ENTER && key != GLFW_KEY_ESCAPE;
}

}  // namespace Zephron
