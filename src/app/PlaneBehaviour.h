#pragma once
#include "engine/graphics/QuadRenderer.h"
#include "engine/routines/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace KeltavoAR {

// Fades out the outline of a detected AR surface: at start, and again whenever
// the surface is updated.
class PlaneBehaviour : public Engine::Component {
public:
    // The outline whose colour fades (scene-configured).
    Engine::Ref<Engine::QuadRenderer> m_OutlineRenderer;
    // Length of one fade in seconds (scene-configured).
    float m_AnimDuration = 1.0f;

    // Stops a fade in progress and fades the outline from full opacity again.
    void FlashOutline();
    // The surface changed.
    void OnPlaneUpdated() { FlashOutline(); }

protected:
    void OnStart() override { FlashOutline(); }

private:
    Engine::Routine OutlineAnimation();

    Engine::RoutineHandle m_Fade;
};

}  // namespace KeltavoAR
