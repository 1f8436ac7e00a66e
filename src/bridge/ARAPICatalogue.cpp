/*
 * Gives the bridge's enumerations a text form and passes its log lines to the engine's log. Body
 * parts and layers index a name table by their number, while the other two enumerations go through
 * a switch. Either way, a value without a name comes back as its decimal number.
 * DuplicateOrganError words its message with the same conversion.
 */
#include "bridge/ARAPICatalogue.h"

#include "engine/app/Log.h"

namespace {

// The order must follow the BodyParts numbers: heart is 2, so it stands third.
const char* const BODY_PART_NAMES[] = {"brain",  "thyroid", "heart",    "lungs",  "stomach",
                                       "liver",  "bowels",  "pancreas", "kidneys", "bladder",
                                       "prostate", "joints", "bones",   "skin",   "none"};
const char* const LAYER_TYPE_NAMES[] = {"Organ",          "Skeletal", "Muscular_Superficial", "Muscular_Intermediate",
                                        "Muscular_Deep", "Skin"};

}  // namespace

std::string ARAPICatalogue::ToString(BodyParts value) {
    const auto n = static_cast<std::int32_t>(value);
    return IsBodyPartNumber(n) ? BODY_PART_NAMES[n] : std::to_string(n);
}

std::string ARAPICatalogue::ToString(LayerType value) {
    const auto n = static_cast<std::int32_t>(value);
    // The bound is the last index of LAYER_TYPE_NAMES and must change with it; 5 gives "Skin", 6
    // gives "6".
    return n >= 0 && n <= 5 ? LAYER_TYPE_NAMES[n] : std::to_string(n);
}

std::string ARAPICatalogue::ToString(Gender value) {
    switch (value) {
        case Gender::Male: return "Male";
        case Gender::Female: return "Female";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

std::string ARAPICatalogue::ToString(ZoomToObjectErrorCode value) {
    switch (value) {
        case ZoomToObjectErrorCode::Success: return "Success";
        case ZoomToObjectErrorCode::InvalidParams: return "InvalidParams";
        case ZoomToObjectErrorCode::ZephronError: return "ZephronError";
    }
    return std::to_string(static_cast<std::int32_t>(value));
}

// The base is built before m_Organ, so the text has to use the parameter.
ARAPICatalogue::DuplicateOrganError::DuplicateOrganError(BodyParts organ)
    : std::invalid_argument("An organ was given twice in one organ map: " + ToString(organ)), m_Organ(organ) {}

void ARAPICatalogue::Log(std::string_view message, bool error) {
    if (error) Engine::Log::Error(message);
    else Engine::Log::Info(message);
}

