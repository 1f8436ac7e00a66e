#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace KeltavoAR {

// The scene-wide hub of one-finger touch input. Other components reach it through
// Instance and use its two switches: LockCamera freezes every gesture-driven motion
// of the view, UserInput tells whether the user moved the view in this frame.
class GestureManager : public Engine::Component {
public:
    // The registered manager of the current scene; when none is registered (or it has
    // been destroyed), the first one in the loaded scene, which is then registered.
    static GestureManager* Instance();

    bool LockCamera() const { return m_LockCamera; }
    void SetLockCamera(bool locked) { m_LockCamera = locked; }

    bool UserInput() const { return m_UserInput; }
    void SetUserInput(bool input) { m_UserInput = input; }

protected:
    void OnCreated() override;

private:
    static inline Engine::Ref<GestureManager> m_Instance;

    bool m_LockCamera = false;
    bool m_UserInput = false;
};

}  // namespace KeltavoAR
