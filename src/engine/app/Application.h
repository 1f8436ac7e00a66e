#pragma once
#include <string>

#include "engine/app/Event.h"
#include "engine/app/World.h"

namespace Engine {

// A viewer's application settings and notifications. A new world starts not authoring,
// full screen, at the platform's frame rate, with a generic processor.
class Application {
public:
    // True when no host is attached (the authoring mode): outbound host calls are only logged.
    static bool IsAuthoring() { return S().authoring; }
    static void SetAuthoring(bool authoring) { S().authoring = authoring; }

    static bool FullScreen() { return S().fullScreen; }
    static void SetFullScreen(bool fullScreen) { S().fullScreen = fullScreen; }

    // Frames per second the platform aims for; -1 means the platform default.
    static int TargetFrameRate() { return S().targetFrameRate; }
    static void SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }

    // A description of the device's processor, as the platform reports it.
    static const std::string& ProcessorType() { return S().processorType; }
    static void SetProcessorType(std::string text) { S().processorType = std::move(text); }

    // Raised with true when the application gains focus, false when it loses it.
    static inline PerWorld<Event<bool>> FocusChanged;
    // Raised with true when the application is paused, false when it resumes.
    static inline PerWorld<Event<bool>> PauseChanged;

    struct State {
        bool authoring = false;
        bool fullScreen = true;
        int targetFrameRate = -1;
        std::string processorType = "generic";
    };

private:
    static State& S() { return World::Current().Part<State>(); }
};

// The screen (or window, or offscreen picture) size in pixels; 1080 x 1920 in a new world.
class Screen {
public:
    static int Width() { return S().width; }
    static int Height() { return S().height; }
    static void SetSize(int width, int height) {
        S().width = width > 0 ? width : 1;
        S().height = height > 0 ? height : 1;
    }

    struct State {
        int width = 1080;
        int height = 1920;
    };

private:
    static State& S() { return World::Current().Part<State>(); }
};

}  // namespace Engine
