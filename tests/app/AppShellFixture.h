#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "app/SceneIndexes.h"
#include "bridge/ARAPI.h"
#include "bridge/CommunicationManager.h"
#include "bridge/RecordingHostLink.h"
#include "bridge/TransportCalls.h"
#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "engine/graphics/MaterialLibrary.h"
#include "engine/scene/SceneManager.h"
#include "scenes/AddAppShell.h"
#include "scenes/AddBridge.h"

namespace AppShellTest {

using Call = RecordingHostLink::Call;

// Scenes 0 and 1 made of the bridge object and the app shell, as a fresh viewer
// would see them; host messages go through the engine's host-call delivery and the
// host's side is recorded.
class AppShellFixture : public TestSupport::EngineFixture {
protected:
    void SetUp() override { FreshProcess(); }

    // The test's fresh viewer on a phone's processor.
    void FreshProcess() { Engine::Application::SetProcessorType("ARMv8 Processor rev 1"); }

    // Registers the two app-shell scenes (and any extra build indices) and loads
    // scene 0 in the first frame, as the runner does.
    void StartProcess(std::function<void(Engine::Scene&, int)> extra = {}) {
        for (int index : {0, 1}) {
            Engine::SceneManager::Register(index, index == 0 ? "Viewer" : "AR", [index, extra](Engine::Scene& s) {
                Engine::SceneObject* camera = s.CreateObject("Main Camera");
                camera->GetTransform().SetPosition({0.0f, 0.0f, -4.0f});
                Zephron::AddBridge(s);
                Zephron::AddAppShell(s, index);
                if (extra) extra(s, index);
            });
        }
        Engine::SceneManager::LoadScene(KeltavoAR::VIEWER_SCENE);
        Frame();
    }

    void Frame(float dt = kStep) { Engine::World::Current().Step(dt); }
    void Frames(int n, float dt = kStep) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    // Posts a whole host message (start, data, end) for delivery at the next frame.
    void Post(int id, const std::string& param = "") { PostWholeMessage(Engine::World::Current().Inbox(), id, param); }
    // Posts a message and runs one frame, which delivers it.
    void Send(int id, const std::string& param = "") {
        Post(id, param);
        Frame();
    }

    std::vector<int> HostIds() const {
        std::vector<int> ids;
        for (const Call& c : m_Host.Calls()) ids.push_back(c.id);
        return ids;
    }

    static Engine::SceneObject* Find(const char* name) { return Engine::SceneManager::FindObject(name); }

    RecordingHostLink m_Host;
    Engine::LogCapture m_Log;
};

}  // namespace AppShellTest
