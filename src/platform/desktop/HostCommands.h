#pragma once
#include <string>
#include <vector>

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

// The twenty inbound messages, in ID order.
const std::vector<HostCommand>& HostCommands();
// The command of an ID, or none.
const HostCommand* FindHostCommand(int id);

// The parameter string of a command from its field values: the values joined with
// ';' (a command without fields has an empty parameter string). Values that are
// missing count as empty.
std::string ComposeParameters(const HostCommand& command, const std::vector<std::string>& values);
// The fields' initial values.
std::vector<std::string> InitialValues(const HostCommand& command);

// The catalogue name of a message ID in either direction ("ZEPHRON_STARTUP_COMPLETE",
// "NATIVE_ZOOM_TO_OBJECT"), or empty text for an ID that has none.
std::string MessageName(int id);

// A visibility map that shows every organ, brain to prostate: "0:1;1:1;...;10:1".
std::string EveryOrganVisible();

// Choices of the enumerated field kinds: their names, index = value.
const std::vector<std::string>& FieldChoices(FieldKind kind);

}  // namespace Zephron
