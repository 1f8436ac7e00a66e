/*
 * Sets up the application when the viewer scene starts and then answers the host's requests for
 * the AR button, the reset and the avatar cover. A reset reloads the scene and so ends this
 * component; the count of waiting resets is kept outside it and tells the next instance whether to
 * reload again.
 */
#include "app/AppParam.h"

#include <cctype>
#include <string>

#include "app/SceneIndexes.h"
#include "app/StartupMessage.h"
#include "bridge/ARAPI.h"
#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/scene/SceneManager.h"

namespace KeltavoAR {

namespace {

void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
    if (Engine::SceneObject* o = object.Get()) o->SetActive(active);
}
}  // namespace

void AppParam::OnStart() {
    Engine::Application::SetFullScreen(false);
    Engine::Application::SetTargetFrameRate(60);
    // While authoring, the AR button is left as it is and no host request is heard.
    if (Engine::Application::IsAuthoring()) return;

    ARDeviceCheck();
    m_Subscriptions += ARAPI::OnRequestSetARButtonEvent.SubscribeScoped(this, &AppParam::OnRequestSetArButtonEvent);
    m_Subscriptions += ARAPI::OnRequestZephronResetEvent.SubscribeScoped(this, &AppParam::ResetZephron);
    m_Subscriptions += ARAPI::OnRequestHideAvatarEvent.SubscribeScoped(this, &AppParam::SetAvatarVisibility);

    // This load carried out one waiting reset; the next one reloads again.
    if (s_ResetsWaiting > 0) --s_ResetsWaiting;
    // Three resets in one frame leave the count at 3. This load takes it to 1 and the new reset
    // raises it to 2; the next load leaves 1, and the third ends at 0.
    if (s_ResetsWaiting > 0) {
        --s_ResetsWaiting;
        ResetZephron();
    }
}

void AppParam::OnDestroyed() { m_Subscriptions.Clear(); }

void AppParam::ARDeviceCheck() {
    const std::string& cpu = Engine::Application::ProcessorType();
    Engine::Log::Info("CPU Type: " + cpu);
    std::string lower = cpu;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("x86") != std::string::npos || lower.find("intel") != std::string::npos) {
        Engine::Log::Info("Detected x86 CPU, disabling AR");
        SetActive(m_ARButton, false);
    }
    Engine::Log::Info("AR Disabled for Android");
    SetActive(m_ARButton, false);
}

void AppParam::OnRequestSetArButtonEvent(bool active) { SetActive(m_ARButton, active); }

void AppParam::ResetZephron() { StartRoutine(ResetZephronCR()); }

void AppParam::SetAvatarVisibility(bool active) { StartRoutine(SetAvatarVisibilityCR(active)); }

Engine::Routine AppParam::ResetZephronCR() {
    SetActive(m_ResetImage, true);
    // The cover is switched on before the frame ends, and the load is asked for only afterwards.
    co_await Engine::EndOfFrame{};
    StartupMessage::ResetStartupFlag();
    ++s_ResetsWaiting;
    Engine::SceneManager::LoadScene(VIEWER_SCENE);
}

// Only the cover changes, not the avatar itself: hiding the avatar shows the image, and showing it
// removes the image.
Engine::Routine AppParam::SetAvatarVisibilityCR(bool active) {
    SetActive(m_ResetImage, !active);
    co_await Engine::EndOfFrame{};
    ARAPI::AvatarVisibilityResponse(active);
}

}  // namespace KeltavoAR
