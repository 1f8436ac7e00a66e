#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "host/MessageCatalogue.h"

namespace Zephron {

// What a parameter field of a host command holds; the panel picks its editor by it.
enum class FieldKind {
    Text,             // free text
    Integer,
    Float,
    Organ,            // an organ number (brain 0 .. none 14)
    Layer,            // a layer number (Organ 0 .. Skin 5)
    Gender,           // 0 male, 1 female
    TransitionStyle,  // a camera transition style (Snap 0 .. ZoomOutThenIn 3)
    Flag,             // 1 for yes, 0 for no
    OrganColours,     // organ:colour pairs separated by ';'
    OrganVisibility,  // organ:0|1 pairs separated by ';'
    Structure,            // a structure by name (picked by the name the viewer shows)
    StructureColours,     // structure:RRGGBB pairs separated by ';'
    StructureVisibility,  // structure:1|0 pairs separated by ';'
    StructureList,        // structure names separated by ';'
    ViewState,            // the text of a ZEPHRON_VIEW_STATE
    CameraPose,           // X;Y;Z;PITCH;YAW;ROLL;AVATAR_YAW, as ZEPHRON_CAMERA gives it
};

struct CommandField {
    std::string label;
    FieldKind kind;
    std::string initial;  // the value the panel starts with
};

// One of the messages a host can send to the viewer, as the host panel offers it.
struct HostCommand {
    int id;
    std::string name;     // the message's catalogue name, NATIVE_...
    std::string summary;  // what it asks for, in a few words
    std::vector<CommandField> fields;
};

// The inbound messages, in ID order: the phone's twenty and the thirteen about the view.
const std::vector<HostCommand>& HostCommands();
// The command of an ID, or none.
const HostCommand* FindHostCommand(int id);

// The parameter string of a command from its field values: the values joined with
// ';' (a command without fields has an empty parameter string). Values that are
// missing count as empty.
std::string ComposeParameters(const HostCommand& command, const std::vector<std::string>& values);
// The field values of a parameter string, so that the fields follow an edited string:
// split at ';', the last field taking the rest (an organ map holds ';' itself); fields
// the string does not reach are empty. ComposeParameters gives the string back
// whenever it reaches every field.
std::vector<std::string> SplitParameters(const HostCommand& command, const std::string& param);
// The fields' initial values.
std::vector<std::string> InitialValues(const HostCommand& command);

// A visibility map that shows every organ, brain to prostate: "0:1;1:1;...;10:1".
std::string EveryOrganVisible();

// The organs of the colour and visibility maps, brain (0) to prostate (10).
constexpr int MAP_ORGAN_COUNT = 11;

// The organ:value pairs of an organ map ("2:FF0000;5:00FF00"), by organ number; pairs
// that are not an organ of the map, a ':' and a value are left out.
std::map<int, std::string> ParseOrganPairs(const std::string& text);
// The pairs again, in organ order, joined with ';'.
std::string ComposeOrganPairs(const std::map<int, std::string>& pairs);
// "RRGGBB" (an optional '#' first) as three channels 0..1; false when it is not that.
bool ReadRgb(std::string_view hex, float rgb[3]);
std::string RgbHex(const float rgb[3]);

// Choices of the enumerated field kinds: their names, index = value.
const std::vector<std::string>& FieldChoices(FieldKind kind);

// The structures a host can name, in the order ZEPHRON_STRUCTURES lists them.
struct StructureChoice {
    std::string name;         // what the messages carry
    std::string displayName;  // what the viewer shows
};
const std::vector<StructureChoice>& StructureChoices();

// The NAME:VALUE pairs of a structure map ("Heart:FF0000;Lung_L:00FF00"), in their
// order; pairs without a ':' and a value are left out. And back, joined with ';'.
std::vector<std::pair<std::string, std::string>> ParseStructurePairs(const std::string& text);
std::string ComposeStructurePairs(const std::vector<std::pair<std::string, std::string>>& pairs);
// The names of a structure list ("Heart;Lung_L"); empty names are left out.
std::vector<std::string> ParseStructureList(const std::string& text);

// Bytes back from base64 text (ZEPHRON_PICTURE); characters outside the alphabet are skipped.
std::vector<std::uint8_t> FromBase64(const std::string& text);

}  // namespace Zephron
