#pragma once

namespace Zephron {

// The view step (the action of NATIVE_STEP_VIEW) a key of the window takes, or none:
// the left and right arrows turn, + (or =) and - zoom in and out, Tab and Shift+Tab
// walk the structures forward and back, Enter selects and Escape deselects. Key and
// modifier numbers are GLFW's; with Ctrl, Alt or Super held a key takes no step.
const char* ViewStepOfKey(int key, int mods);
// Whether a held key's repeats take the step again (turns, zooms and the walk do;
// select and deselect do not).
bool ViewStepRepeats(int key);

}  // namespace Zephron
