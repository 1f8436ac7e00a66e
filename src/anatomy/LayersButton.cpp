/*
 * Handles a press with a single bridge call and keeps no state.
 */
#include "anatomy/LayersButton.h"

#include "bridge/ARAPI.h"

namespace KeltavoAR {

void LayersButton::OnSelect() { ARAPI::SelectLayerButton(); }

}  // namespace KeltavoAR
