#pragma once
#include "bridge/ARAPICatalogue.h"

namespace KeltavoAR {

// The selected avatar gender: one value for the viewer, which scene changes and resets
// leave as it is. The tap selection switches the avatars and writes it (as
// ModelSelectionManager::s_Gender); the camera's targets and the anatomy's gender
// switch read it.
struct SelectedAvatarGender {
    static inline Engine::PerWorld<ARAPICatalogue::Gender> s_Value{ARAPICatalogue::Gender::Male};
};

}  // namespace KeltavoAR
