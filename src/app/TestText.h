#pragma once
#include <string>

#include "common/Singleton.h"
#include "engine/app/Event.h"
#include "engine/scene/Object.h"
#include "engine/ui/UIText.h"

namespace KeltavoAR {

// Shows the host's free-text messages and AR-asset download reports in the text
// element on its object, for checking the bridge on a device.
class TestText : public Singleton<TestText> {
public:
    void NativeTestMessage(const std::string& message);
    void OnArAssetDlProgressEvent(const std::string& markerId, float progress);
    void OnArAssetDlCompleteEvent(const std::string& markerId, const std::string& path);
    void OnArAssetDlFailEvent(const std::string& markerId);
    // Shows the message unchanged (for scene-configured callers).
    void SetText(const std::string& message);

    Engine::UIText* Text() const { return m_Text.Get(); }

protected:
    void OnStart() override;
    void OnDestroyed() override;

private:
    Engine::Ref<Engine::UIText> m_Text;
    Engine::Subscriptions m_Subscriptions;
};

}  // namespace KeltavoAR
