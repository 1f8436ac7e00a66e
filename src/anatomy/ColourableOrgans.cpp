/*
 * Derives an organ's material name from its enum text and tests organs by their numeric enum
 * value.
 */
#include "anatomy/ColourableOrgans.h"

#include <cctype>
#include <cstdint>

namespace KeltavoAR {

std::string DefaultOrganMaterialName(ARAPI::BodyParts organ) {
    std::string name = ARAPI::ToString(organ);
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return "Avatar_" + name;
}

bool IsColourableOrgan(ARAPI::BodyParts organ) {
    // Both ends count, and the test relies on the enumerators between them being the colourable
    // organs.
    const auto n = static_cast<std::int32_t>(organ);
    return n >= static_cast<std::int32_t>(ARAPI::BodyParts::brain) &&
           n <= static_cast<std::int32_t>(ARAPI::BodyParts::prostate);
}

}  // namespace KeltavoAR
