#pragma once
#include "engine/scene/Component.h"

namespace KeltavoAR {

// Loads a scene by build index for scene-configured controls (the AR button).
class LoadScene : public Engine::Component {
public:
    // Replaces the loaded scene by the one with this build index (at the next scene-load step).
    void LoadSceneID(int scene);
};

}  // namespace KeltavoAR
