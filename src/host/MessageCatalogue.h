#pragma once
#include <string>
#include <vector>

namespace Zephron {

// One numbered message of the bridge, as people read it.
struct MessageInfo {
    int id;
    const char* name;        // the catalogue name, NATIVE_... or ZEPHRON_...
    const char* parameters;  // the parameter string's form, "" when it has none
    const char* summary;     // what it asks for or tells, in a few words
};

// The twenty messages a host sends the viewer (IDs 101 to 125), in ID order.
const std::vector<MessageInfo>& MessagesToViewer();
// The fifteen messages the viewer sends the host (IDs 1 to 21), in ID order.
const std::vector<MessageInfo>& MessagesToHost();
// The message of an ID in either direction, or none.
const MessageInfo* FindMessage(int id);
// The catalogue name of an ID, or empty text for an ID that has none.
std::string MessageName(int id);

// What the numbers of a message's parameter string stand for, as names:
// "ZephronError" for ZEPHRON_ZOOM_RESPONSE "2", "heart" for ZEPHRON_SELECT_ORGAN "2",
// "heart, SmoothTransition, 1.5 s" for NATIVE_ZOOM_TO_OBJECT "2;2;1.5". Empty text
// when the message has no such numbers or they are not valid.
std::string ParameterMeaning(int id, const std::string& param);

}  // namespace Zephron
