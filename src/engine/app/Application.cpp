/*
 * Defines the application's two notification events and resets its settings, leaving the events'
 * subscribers in place.
 */
#include "engine/app/Application.h"

namespace Engine {

Event<bool> Application::FocusChanged;
Event<bool> Application::PauseChanged;

void Application::RestoreDefaults() {
    s_Authoring = false;
    s_FullScreen = true;
    s_TargetFrameRate = -1;
    s_ProcessorType = "generic";
    Screen::SetSize(1080, 1920);
}

}  // namespace Engine
