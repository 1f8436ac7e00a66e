/*
 * Draws ImGui editors that work directly on a field's text. ViewFieldEditor picks one by field
 * kind; the pair, list and pose editors parse the string anew on every frame, show its parts as
 * widgets and write the string back only when a widget changed it, so no parsed copy has to be
 * kept in step. The structure picker serves both the single field and the add rows of the pair and
 * list editors.
 */
#include "platform/desktop/ViewFieldEditors.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <charconv>

#include "bridge/ARAPI.h"

namespace Zephron {

namespace {

// A name that is not among the choices is returned as it is, so a row or preview for it still
// shows something readable.
std::string Shown(const std::string& name) {
    for (const StructureChoice& c : StructureChoices())
        if (c.name == name) return fmt::format("{} ({})", c.displayName, c.name);
    return name;
}

// A picker of every structure by the name the viewer shows, with a filter; true when
// a structure was picked into `name`.
bool StructurePicker(const char* label, std::string& name) {
    // Static, so one filter text is shared by all pickers and is still there when a list is opened
    // again.
    static std::string filter;
    bool picked = false;
    ImGui::SetNextItemWidth(-160.0f);
    if (ImGui::BeginCombo(label, Shown(name).c_str(), ImGuiComboFlags_HeightLarge)) {
        // Gives the keyboard to the next widget, the filter box, but only on the frame the list
        // opens; on every frame it would take the focus back from the list.
        if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        ImGui::InputTextWithHint("##filter", "filter", &filter);
        for (const StructureChoice& c : StructureChoices()) {
            const std::string text = fmt::format("{} ({})", c.displayName, c.name);
            if (!filter.empty()) {
                // Both copies are lowered, so case does not matter, and `text` holds both names,
                // so either one matches. The cast to unsigned char is needed because tolower is
                // undefined for negative char values.
                std::string a = text, b = filter;
                for (char& ch : a) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                for (char& ch : b) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                if (a.find(b) == std::string::npos) continue;
            }
            const bool selected = c.name == name;
            if (ImGui::Selectable(text.c_str(), selected)) {
                name = c.name;
                picked = true;
            }
            if (selected) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    return picked;
}

// Rows of NAME:VALUE pairs, each with its value's editor and a remove button, and a
// row that adds a structure with `fresh` as its value.
template <class EditValue>
bool PairRows(std::string& value, const char* fresh, EditValue&& editValue) {
    auto pairs = ParseStructurePairs(value);
    bool changed = false;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // The rows use the same widget labels, so the index on the ID stack is what tells their
        // buttons and editors apart.
        ImGui::PushID(static_cast<int>(i));
        changed |= editValue(pairs[i].second);
        ImGui::SameLine();
        ImGui::TextUnformatted(Shown(pairs[i].first).c_str());
        ImGui::SameLine();
        if (ImGui::SmallButton("x")) {
            // The erase shifts the later rows down by one, so the loop stops here and they are
            // drawn again on the next frame. PopID has to run before the break to keep the ID
            // stack balanced.
            pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
            ImGui::PopID();
            break;
        }
        ImGui::PopID();
    }
    std::string added;
    if (StructurePicker("add##pair", added)) {
        const auto same = [&](const auto& p) { return p.first == added; };
        // A structure already in the list gets no second row and keeps its value.
        if (std::none_of(pairs.begin(), pairs.end(), same)) pairs.emplace_back(added, fresh);
        changed = true;
    }
    if (changed) value = ComposeStructurePairs(pairs);
    return changed;
}

// Starts from white before ReadRgb reads the text; `hex` is written only when the colour was
// edited.
bool ColourValue(std::string& hex) {
    float rgb[3] = {1.0f, 1.0f, 1.0f};
    ReadRgb(hex, rgb);
    if (!ImGui::ColorEdit3("##colour", rgb, ImGuiColorEditFlags_NoInputs)) return false;
    hex = RgbHex(rgb);
    return true;
}

// Only "0" counts as off; other text, an empty one included, shows as ticked. A click writes
// exactly "0" or "1".
bool FlagValue(std::string& flag) {
    bool on = flag != "0";
    if (!ImGui::Checkbox("##shown", &on)) return false;
    flag.assign(1, on ? '1' : '0');
    return true;
}

bool ListRows(std::string& value) {
    std::vector<std::string> names = ParseStructureList(value);
    bool changed = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::SmallButton("x")) {
            names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
            ImGui::PopID();
            break;
        }
        ImGui::SameLine();
        ImGui::TextUnformatted(Shown(names[i]).c_str());
        ImGui::PopID();
    }
    std::string added;
    if (StructurePicker("add##name", added)) {
        if (std::find(names.begin(), names.end(), added) == names.end()) names.push_back(added);
        changed = true;
    }
    if (changed) {
        // Joins the names with ';' between them and none at the end: two names A and B give "A;B",
        // and an emptied list gives "".
        value.clear();
        for (const std::string& n : names) {
            if (!value.empty()) value += ';';
            value += n;
        }
    }
    return changed;
}

// X;Y;Z;PITCH;YAW;ROLL;AVATAR_YAW as three rows of draggable numbers.
bool PoseEditor(std::string& value, const ViewEditorContext& context) {
    // The values that stand when the text is short or a number cannot be read, since from_chars
    // leaves its target alone on failure. For "0;0;-3.4" the third round ends at 8, `start`
    // becomes 9, past the size of 8, and the four angles stay 0.
    float v[7] = {0, 0, -3.4f, 0, 0, 0, 0};
    std::size_t start = 0;
    for (int i = 0; i < 7 && start <= value.size(); ++i) {
        std::size_t end = value.find(';', start);
        if (end == std::string::npos) end = value.size();
        std::from_chars(value.data() + start, value.data() + end, v[i]);
        start = end + 1;
    }
    bool changed = false;
    ImGui::SetNextItemWidth(-160.0f);
    changed |= ImGui::DragFloat3("position", v, 0.01f, -ARAPI::CAMERA_REACH, ARAPI::CAMERA_REACH, "%.3f");
    ImGui::SetNextItemWidth(-160.0f);
    changed |= ImGui::DragFloat3("pitch, yaw, roll", v + 3, 0.5f, -360.0f, 360.0f, "%.1f");
    ImGui::SetNextItemWidth(-160.0f);
    changed |= ImGui::DragFloat("avatar yaw", v + 6, 0.5f, -360.0f, 360.0f, "%.1f");
    // `ask` may be unset, and calling an empty std::function throws, hence the test. The answer
    // reaches the field through the panel, so the click itself does not count as a change.
    if (ImGui::Button("From the camera (138)") && context.ask) context.ask(ARAPI::NATIVE_REQUEST_CAMERA);
    if (changed) value = fmt::format("{};{};{};{};{};{};{}", v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    return changed;
}

}  // namespace

// These are the kinds that ViewFieldEditor has a case for; a new kind must be added in both
// switches.
bool IsViewField(FieldKind kind) {
    switch (kind) {
        case FieldKind::Structure:
        case FieldKind::StructureColours:
        case FieldKind::StructureVisibility:
        case FieldKind::StructureList:
        case FieldKind::ViewState:
        case FieldKind::CameraPose: return true;
        default: return false;
    }
}

bool ViewFieldEditor(const CommandField& field, std::string& value, const ViewEditorContext& context) {
    switch (field.kind) {
        case FieldKind::Structure: return StructurePicker(field.label.c_str(), value);
        // The second argument is what a newly added structure starts with: the colour FF0000 here,
        // and an unticked box for the visibility rows below.
        case FieldKind::StructureColours: return PairRows(value, "FF0000", ColourValue);
        case FieldKind::StructureVisibility: return PairRows(value, "0", FlagValue);
        case FieldKind::StructureList: return ListRows(value);
        case FieldKind::CameraPose: return PoseEditor(value, context);
        case FieldKind::ViewState: {
            ImGui::SetNextItemWidth(-160.0f);
            const bool changed = ImGui::InputText(field.label.c_str(), &value);
            if (ImGui::Button("Capture the view (130)") && context.ask) context.ask(ARAPI::NATIVE_REQUEST_VIEW_STATE);
            return changed;
        }
        default: return false;
    }
}

}  // namespace Zephron
