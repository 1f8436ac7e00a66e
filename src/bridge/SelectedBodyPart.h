#pragma once
#include "bridge/ARAPICatalogue.h"

// The body part last reported to the host as selected, `none` while no organ is
// selected: one value for the viewer, which scene loads and resets leave as it is.
// The organ selection writes it (as OrganPropertyHandler::M_SELECTED_BODY_PART);
// the reply to the host's selected-organ request reads it.
struct SelectedBodyPart {
    static inline Engine::PerWorld<ARAPICatalogue::BodyParts> s_Value{ARAPICatalogue::BodyParts::none};
};
