#include "app/PlaneBehaviour.h"

#include "engine/app/Time.h"
#include "engine/math/Math.h"

namespace KeltavoAR {

namespace {
// Linear interpolation between two colours, t clamped to 0..1.
Engine::Color LerpColour(const Engine::Color& a, const Engine::Color& b, float t) {
    t = Engine::Math::Saturate(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void PlaneBehaviour::FlashOutline() {
    StopRoutine(m_Fade);
    m_Fade = StartRoutine(OutlineAnimation());
}

Engine::Routine PlaneBehaviour::OutlineAnimation() {
    Engine::QuadRenderer* outline = m_OutlineRenderer.Get();
    if (!outline) co_return;
    Engine::Color start = outline->GetColor();
    start.a = 1.0f;
    Engine::Color target = start;
    target.a = 0.0f;
    // A duration of zero or less (or not a number) ends the fade at once instead of never.
    if (m_AnimDuration > 0.0f) {
        float t = 0.0f;
        while (t <= 1.0f) {
            outline = m_OutlineRenderer.Get();
            if (!outline) co_return;
            outline->SetColor(LerpColour(start, target, t));
            t += Engine::Time::FrameStep() / m_AnimDuration;
            co_await Engine::NextFrame{};
        }
    }
    if ((outline = m_OutlineRenderer.Get())) outline->SetColor(target);
}

}  // namespace KeltavoAR
