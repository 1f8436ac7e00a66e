#pragma once
#include <string>

#include "bridge/ARAPI.h"

namespace KeltavoAR {

// The avatar's naming of an organ's shared material: "Avatar_" and the organ's
// name with a capital first letter ("Avatar_Heart").
std::string DefaultOrganMaterialName(ARAPI::BodyParts organ);

// The organs that OrganColourManager's table covers: brain to prostate. Joints,
// bones and skin are drawn with the tissue materials of whole layers and stay out
// of it (a reset would turn the whole skeleton or skin grey).
bool IsColourableOrgan(ARAPI::BodyParts organ);

}  // namespace KeltavoAR
