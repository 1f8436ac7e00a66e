#include "engine/app/Application.h"

namespace Engine {

Event<bool> Application::FocusChanged;
Event<bool> Application::PauseChanged;

}  // namespace Engine
