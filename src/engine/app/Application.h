#pragma once
#include <string>

#include "engine/app/Event.h"

namespace Engine {

// Process-wide application settings and notifications.
class Application {
public:
    // True when no host is attached (the authoring mode): outbound host calls are only logged.
    static bool IsAuthoring() { return s_Authoring; }
    static void SetAuthoring(bool authoring) { s_Authoring = authoring; }

    static bool FullScreen() { return s_FullScreen; }
    static void SetFullScreen(bool fullScreen) { s_FullScreen = fullScreen; }

    // Frames per second the platform aims for; -1 means the platform default.
    static int TargetFrameRate() { return s_TargetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_TargetFrameRate = fps; }

    // A description of the device's processor, as the platform reports it.
    static const std::string& ProcessorType() { return s_ProcessorType; }
    static void SetProcessorType(std::string text) { s_ProcessorType = std::move(text); }

    // The settings of a fresh process (not authoring, full screen, the platform's frame
    // rate, a generic processor) and the default screen size.
    static void RestoreDefaults();

    // Raised with true when the application gains focus, false when it loses it.
    static Event<bool> FocusChanged;
    // Raised with true when the application is paused, false when it resumes.
    static Event<bool> PauseChanged;

private:
    static inline bool s_Authoring = false;
    static inline bool s_FullScreen = true;
    static inline int s_TargetFrameRate = -1;
    static inline std::string s_ProcessorType = "generic";
};

// The screen (or window, or offscreen picture) size in pixels.
class Screen {
public:
    static int Width() { return s_Width; }
    static int Height() { return s_Height; }
    static void SetSize(int width, int height) {
        s_Width = width > 0 ? width : 1;
        s_Height = height > 0 ? height : 1;
    }

private:
    static inline int s_Width = 1080;
    static inline int s_Height = 1920;
};

}  // namespace Engine
