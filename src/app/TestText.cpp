/*
 * Mirrors bridge traffic into a text element. OnStart subscribes four handlers to the ARAPI
 * events, and each handler turns its event into one line that replaces the previous one through
 * SetText. OnDestroyed removes the same four subscriptions, so every Subscribe added to OnStart
 * needs its counterpart there.
 */
#include "app/TestText.h"

#include <fmt/format.h>

#include "app/NumberFormat.h"
#include "bridge/ARAPI.h"

namespace KeltavoAR {

void TestText::OnStart() {
    ARAPI::OnNativeMessageEvent.Subscribe(this, &TestText::NativeTestMessage);
    ARAPI::OnARAssetDLProgressEvent.Subscribe(this, &TestText::OnArAssetDlProgressEvent);
    ARAPI::OnARAssetDLCompleteEvent.Subscribe(this, &TestText::OnArAssetDlCompleteEvent);
    ARAPI::OnARAssetDLFailEvent.Subscribe(this, &TestText::OnArAssetDlFailEvent);
    m_Text = Engine::Ref<Engine::UIText>(FindComponent<Engine::UIText>());
}

void TestText::OnDestroyed() {
    ARAPI::OnNativeMessageEvent.Unsubscribe(this, &TestText::NativeTestMessage);
    ARAPI::OnARAssetDLProgressEvent.Unsubscribe(this, &TestText::OnArAssetDlProgressEvent);
    ARAPI::OnARAssetDLCompleteEvent.Unsubscribe(this, &TestText::OnArAssetDlCompleteEvent);
    ARAPI::OnARAssetDLFailEvent.Unsubscribe(this, &TestText::OnArAssetDlFailEvent);
}

void TestText::NativeTestMessage(const std::string& message) { SetText("Message from native code: " + message); }

void TestText::OnArAssetDlProgressEvent(const std::string& markerId, float progress) {
    // The value is printed as received, with no scaling, so the host has to send a percentage such
    // as 42 and not a fraction.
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
