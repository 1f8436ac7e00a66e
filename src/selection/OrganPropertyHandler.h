#pragma once
#include "bridge/ARAPI.h"
#include "bridge/SelectedBodyPart.h"
#include "engine/scene/Component.h"

namespace KeltavoAR {

// The state of one organ of the avatar. Holds the process-wide selected body part:
// the one last reported to the host as selected, `none` while no organ is selected.
// Scene loads and resets leave it unchanged.
class OrganPropertyHandler : public Engine::Component {
public:
    static ARAPI::BodyParts SELECTED_BODY_PART() { return M_SELECTED_BODY_PART; }

    // Written only by the organ selection; the value itself lives in SelectedBodyPart,
    // which the bridge reads too.
    static inline ARAPI::BodyParts& M_SELECTED_BODY_PART = SelectedBodyPart::s_Value;
};

}  // namespace KeltavoAR
