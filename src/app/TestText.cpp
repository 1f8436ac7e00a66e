/*
 * Turns bridge events into one line of text: the handlers format a sentence and pass it to
 * SetText, which replaces whatever was shown before. The subscriptions run from OnStart to
 * OnDestroyed.
 */
#include "app/TestText.h"

#include <fmt/format.h>

#include "app/NumberFormat.h"
#include "bridge/ARAPI.h"

namespace KeltavoAR {

void TestText::OnStart() {
    m_Subscriptions += ARAPI::OnNativeMessageEvent.SubscribeScoped(this, &TestText::NativeTestMessage);
    m_Subscriptions += ARAPI::OnARAssetDLProgressEvent.SubscribeScoped(this, &TestText::OnArAssetDlProgressEvent);
    m_Subscriptions += ARAPI::OnARAssetDLCompleteEvent.SubscribeScoped(this, &TestText::OnArAssetDlCompleteEvent);
    m_Subscriptions += ARAPI::OnARAssetDLFailEvent.SubscribeScoped(this, &TestText::OnArAssetDlFailEvent);
    m_Text = Engine::Ref<Engine::UIText>(FindComponent<Engine::UIText>());
}

void TestText::OnDestroyed() { m_Subscriptions.Clear(); }

void TestText::NativeTestMessage(const std::string& message) { SetText("Message from native code: " + message); }

void TestText::OnArAssetDlProgressEvent(const std::string& markerId, float progress) {
    // The progress is printed as it comes, without scaling to a percentage: 42.4 shows as 42%, and
    // 0.5 shows as 1%.
    SetText(fmt::format("AR Asset for marker '{}', downloaded {}%", markerId, NumberFormat::Whole(progress)));
}

void TestText::OnArAssetDlCompleteEvent(const std::string& markerId, const std::string& path) {
    SetText(fmt::format("AR Asset for marker '{}', has finished downloading, loading from path: {}", markerId, path));
}

void TestText::OnArAssetDlFailEvent(const std::string& markerId) {
    SetText(fmt::format("AR Asset for marker '{}', has failed to download", markerId));
}

void TestText::SetText(const std::string& message) {
    // Without a text element the message is dropped, so the handlers need no check of their own.
    if (Engine::UIText* text = m_Text.Get()) text->SetText(message);
}

}  // namespace KeltavoAR
