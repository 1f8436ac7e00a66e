#pragma once
#include <functional>
#include <string>

#include "host/HostCommands.h"

namespace Zephron {

// What the editors of the view messages' fields may ask of the panel.
struct ViewEditorContext {
    // Sends a message without parameters (138 for the camera pose, 130 for the state);
    // the panel puts the answer into the field.
    std::function<void(int id)> ask;
};

// Whether a field kind is one of the view messages' (structures, the view state, the
// camera pose).
bool IsViewField(FieldKind kind);

// The Dear ImGui editor of such a field: a picker of structures by the name the viewer
// shows, the structure maps and lists as rows with an add row, the camera pose as
// draggable numbers. True when the value changed.
bool ViewFieldEditor(const CommandField& field, std::string& value, const ViewEditorContext& context);

}  // namespace Zephron
