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

// The messages a host sends the viewer, in ID order: the phone's twenty (IDs 101 to
// 125) and those about the view (130 to 142).
const std::vector<MessageInfo>& MessagesToViewer();
// The messages the viewer sends the host, in ID order: the phone's fifteen (IDs 1 to
// 21) and those about the view (30 to 42).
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
