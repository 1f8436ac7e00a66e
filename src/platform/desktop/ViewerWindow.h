#pragma once
#include <string>
#include <vector>

#include "platform/headless/Script.h"
#include "scenes/avatar/AvatarSource.h"

namespace Zephron {

struct ViewOptions {
    // A runner script to play in the window, one script frame per window frame;
    // empty: the window runs in real time from the start.
    Script script;
    bool hasScript = false;
    std::string shotDirectory = "out/view";  // where the script's `shot NAME` lines write
    bool exitWhenDone = false;               // close the window once the script has ended
    int width = 540, height = 960;           // the viewer's part of the window, pixels
    bool panel = true;                       // the host panel beside the viewer
    std::string logFile;                     // the panel's record is written here at the end; empty: not
    std::string recordFile;                  // the session is recorded here as it goes; empty: not
    std::string transcriptFile;              // the viewer's messages and log lines, as JSON lines, at the end
    std::string placesFile;                  // where the panel's controls stand, for a program driving the window
    AvatarSource::Files avatar{};            // the host's avatar files; none: the built-in avatar
};

// The exit status of RunViewerWindow when no window can be opened (no usable display).
inline constexpr int NO_WINDOW_STATUS = 3;

// The desktop viewer: a GLFW window with an OpenGL ES 3.0 context that plays the
// built-in scenes in real time. The mouse stands in for fingers (see MouseTouch),
// keys are released into the engine's input, and the host panel beside the view
// sends host messages and shows what comes back (see HostPanel). The window is a
// host like the phone's: it answers the start-up announcement with the screen band
// and a visibility map that shows every organ. A `shot NAME` line of the script
// writes a PNG of the whole window as it is on screen, viewer and panel.
// Returns the exit status: NO_WINDOW_STATUS when no window can be opened.
int RunViewerWindow(const ViewOptions& options);

}  // namespace Zephron
