/*
 * Draws a control panel anew every frame: message forms in the upper half and a filtered journal
 * of the traffic in the lower. Before drawing, it picks new answers out of the journal and puts
 * requested ones into the matching form fields, so they show in the same frame. Each form keeps
 * its field values and its parameter string in step, whichever of the two is edited, and sends the
 * string. Screen positions of chosen controls are gathered during drawing and written to a file at
 * the end. Form state is kept in a list parallel to the command list, so both must be walked with
 * the same index.
 */
#include "platform/desktop/HostPanel.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>

#include "bridge/ARAPI.h"
#include "engine/app/Application.h"
#include "host/HostCommands.h"
#include "platform/desktop/ViewFieldEditors.h"

namespace Zephron {

namespace {

// The choice a numeric field value stands for, or -1.
int ChoiceIndex(const std::string& value, std::size_t count) {
    // The whole text must be one number in range. With four choices "2" gives 2, while "", "2x",
    // "-1" and "4" all give -1, as does " 2", because from_chars skips no spaces.
    int n = -1;
    const char* end = value.data() + value.size();
    auto [p, ec] = std::from_chars(value.data(), end, n);
    if (ec != std::errc() || p != end || n < 0 || static_cast<std::size_t>(n) >= count) return -1;
    return n;
}

std::string OrganName(int organ) { return ARAPI::ToString(static_cast<ARAPI::BodyParts>(organ)); }

// A colour picker beside each organ of the colour map; true when the map changed.
bool OrganColourEditor(std::string& value) {
    // The map is parsed again each frame, so the string is the only state and edits typed into the
    // text box show at once.
    std::map<int, std::string> pairs = ParseOrganPairs(value);
    bool changed = false;
    for (int organ = 0; organ < MAP_ORGAN_COUNT; ++organ) {
        // The widget labels repeat on every row, so the organ number has to be part of their ID
        // for the rows to be told apart.
        ImGui::PushID(organ);
        auto it = pairs.find(organ);
        bool included = it != pairs.end();
        // White is what an organ outside the map shows, and what ticking its box enters into the
        // map.
        float rgb[3] = {1.0f, 1.0f, 1.0f};
        if (included) ReadRgb(it->second, rgb);
        if (ImGui::Checkbox("##in", &included)) {
            if (included) pairs[organ] = RgbHex(rgb);
            else pairs.erase(organ);
            changed = true;
        }
        ImGui::SameLine();
        if (ImGui::ColorEdit3("##colour", rgb, ImGuiColorEditFlags_NoInputs)) {
            // Picking a colour adds the organ even if its box was not ticked; the box then shows
            // ticked in the next frame.
            pairs[organ] = RgbHex(rgb);
            changed = true;
        }
        ImGui::SameLine();
        ImGui::Text("%d %s", organ, OrganName(organ).c_str());
        ImGui::PopID();
    }
    // Composed only after a change, so a string being typed by hand is not reformatted under the
    // cursor.
    if (changed) value = ComposeOrganPairs(pairs);
    return changed;
}

// A checkbox per organ of the visibility map; true when the map changed.
bool OrganVisibilityEditor(std::string& value) {
    std::map<int, std::string> pairs = ParseOrganPairs(value);
    bool changed = false;
    for (int organ = 0; organ < MAP_ORGAN_COUNT; ++organ) {
        auto it = pairs.find(organ);
        // An organ without a pair counts as visible, and so does one with a value other than "0".
        // Its pair is written only once the box is clicked.
        bool visible = it == pairs.end() || it->second != "0";
        // Lays the boxes out in three columns: organ 1 is placed at 140 and organ 2 at 280 on the
        // line of organ 0, and organ 3 starts the next line.
        if (organ % 3 != 0) ImGui::SameLine(static_cast<float>(organ % 3) * 140.0f);
        if (ImGui::Checkbox(fmt::format("{} {}", organ, OrganName(organ)).c_str(), &visible)) {
            pairs[organ] = std::string(visible ? "1" : "0");
            changed = true;
        }
    }
    if (changed) value = ComposeOrganPairs(pairs);
    return changed;
}

// An editor for one field; true when the value changed.
bool FieldEditor(const CommandField& field, std::string& value, const ViewEditorContext& context) {
    if (IsViewField(field.kind)) {
        bool changed = false;
        // These kinds get a text box besides their special editor, so their string can also be
        // typed or pasted.
        if (field.kind == FieldKind::StructureColours || field.kind == FieldKind::StructureVisibility ||
            field.kind == FieldKind::StructureList) {
            ImGui::SetNextItemWidth(-160.0f);
            changed = ImGui::InputText(field.label.c_str(), &value);
        }
        // The editor is called before `changed` is tested. The other way round, || would skip it
        // in a frame where the text changed and its widgets would vanish for that frame.
        return ViewFieldEditor(field, value, context) || changed;
    }
    const std::vector<std::string>& choices = FieldChoices(field.kind);
    if (choices.empty()) {
        ImGui::SetNextItemWidth(-160.0f);
        bool changed = ImGui::InputText(field.label.c_str(), &value);
        // The compound assignment always runs its right side, so the picker is drawn whatever the
        // text box did, and it works on the text just edited.
        if (field.kind == FieldKind::OrganColours) changed |= OrganColourEditor(value);
        if (field.kind == FieldKind::OrganVisibility) changed |= OrganVisibilityEditor(value);
        return changed;
    }
    const int current = ChoiceIndex(value, choices.size());
    // A value that matches no choice is shown as it stands and no entry is marked, so odd input
    // stays visible until the user picks something.
    const std::string preview = current >= 0 ? fmt::format("{} {}", current, choices[current]) : value;
    bool changed = false;
    ImGui::SetNextItemWidth(-160.0f);
    if (ImGui::BeginCombo(field.label.c_str(), preview.c_str())) {
        for (std::size_t i = 0; i < choices.size(); ++i) {
            const bool selected = static_cast<int>(i) == current;
            if (ImGui::Selectable(fmt::format("{} {}", i, choices[i]).c_str(), selected)) {
                // The number alone is stored, since the name is there just for reading.
                value = std::to_string(i);
                changed = true;
            }
            if (selected) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    return changed;
}

ImVec4 EntryColour(const HostJournal::Entry& e) {
    switch (e.kind) {
        case HostJournal::Kind::FromViewer: return {0.55f, 0.9f, 0.55f, 1.0f};
        case HostJournal::Kind::ToViewer: return {0.55f, 0.75f, 1.0f, 1.0f};
        case HostJournal::Kind::Log: break;
    }
    // Reached by log entries alone, as messages were coloured by direction above. Info falls out
    // of the switch to the grey at the end.
    switch (e.level) {
        case Engine::LogLevel::Error: return {1.0f, 0.45f, 0.4f, 1.0f};
        case Engine::LogLevel::Exception: return {1.0f, 0.65f, 0.25f, 1.0f};
        case Engine::LogLevel::Info: break;
    }
    return {0.78f, 0.78f, 0.78f, 1.0f};
}

}  // namespace

// Creates one state per command in catalogue order, which is the pairing that Fill and
// DrawCommands index by.
HostPanel::HostPanel(DesktopHost& host) : m_Host(host) {
    for (const HostCommand& c : HostCommands()) {
        CommandState s{InitialValues(c), {}};
        s.param = ComposeParameters(c, s.values);
        m_States.push_back(std::move(s));
    }
    // The callback captures this panel's address, so the panel must stay where it is for as long
    // as the callback can be called. Noting the request lets TakeAnswers tell an answer wanted for
    // a form from one that arrives for another reason.
    m_ViewContext.ask = [this](int id) {
        if (id == ARAPI::NATIVE_REQUEST_CAMERA) m_WantPose = true;
        if (id == ARAPI::NATIVE_REQUEST_VIEW_STATE) m_WantState = true;
        m_Host.Send({id, ""});
    };
}

// An ID or field index that does not exist changes nothing. The parameter string is composed again
// because that string, not the values, is what gets sent.
void HostPanel::Fill(int commandId, std::size_t field, const std::string& value) {
    const auto& commands = HostCommands();
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (commands[i].id == commandId && field < m_States[i].values.size()) {
            m_States[i].values[field] = value;
            m_States[i].param = ComposeParameters(commands[i], m_States[i].values);
        }
}

void HostPanel::TakeAnswers() {
    const auto& entries = m_Host.Journal().Entries();
    const std::uint64_t added = m_Host.Journal().Added();
    // New entries are the last ones in the list. With 120 added and 115 seen, the last 5 are read;
    // if just 3 entries are still held, the minimum limits it to those. The subtraction is
    // unsigned, so it relies on the count never going down.
    const std::size_t fresh = static_cast<std::size_t>(std::min<std::uint64_t>(added - m_AnswersSeen, entries.size()));
    m_AnswersSeen = added;
    for (std::size_t i = entries.size() - fresh; i < entries.size(); ++i) {
        const HostJournal::Entry& e = entries[i];
        if (e.kind != HostJournal::Kind::FromViewer || !e.param) continue;
        if (e.id == ARAPI::ZEPHRON_VIEW_STATE && m_WantState) {
            Fill(ARAPI::NATIVE_RESTORE_VIEW_STATE, 0, *e.param);
            // The first answer after a request uses the request up, so later ones do not overwrite
            // what the user has since edited in the form.
            m_WantState = false;
        } else if ((e.id == ARAPI::ZEPHRON_CAMERA && m_WantPose)) {
            Fill(ARAPI::NATIVE_SET_CAMERA, 0, *e.param);
            m_WantPose = false;
        } else if (e.id == ARAPI::ZEPHRON_PICTURE) {
            // Pictures and descriptions are taken whenever they arrive, asked for here or not; the
            // latest description replaces the one before.
            SavePicture(*e.param);
        } else if (e.id == ARAPI::ZEPHRON_VIEW_DESCRIPTION) {
            m_Description = *e.param;
        }
    }
}

void HostPanel::SavePicture(const std::string& base64) {
    if (base64.empty()) {
        m_PictureNote = "the viewer could not draw a picture (see the log)";
        return;
    }
    const std::vector<std::uint8_t> png = FromBase64(base64);
    // With an error code, create_directories reports failure instead of throwing. A folder that
    // could not be made then shows up as a failed fopen and ends in the "cannot write" note.
    std::error_code ec;
    const std::filesystem::path path(m_PicturePath);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::FILE* file = std::fopen(m_PicturePath.c_str(), "wb");
    bool written = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // Closing flushes buffered bytes, so a full disk may show only here; the picture counts as
    // saved only when that succeeds too.
    if (file && std::fclose(file) != 0) written = false;
    m_PictureNote = written ? fmt::format("saved {} ({} bytes)", m_PicturePath, png.size()) : "cannot write " + m_PicturePath;
}

float HostPanel::Draw(float x, float y, float width, float height, const std::string& status) {
    // The panel is as tall as the window; its left edge can be dragged to make it wider or narrower.
    ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_Always);
    // The size is imposed every frame, so a dragged width lasts only if the caller passes the
    // returned width back in with the next call.
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_Always);
    // Minimum and maximum height are equal, which leaves the width as the one dimension a drag can
    // change.
    ImGui::SetNextWindowSizeConstraints(ImVec2(MIN_WIDTH, height), ImVec2(1e6f, height));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoTitleBar;
    float wanted = width;
    // Emptied before any control is drawn, filled by Place during drawing and written after End,
    // so the list describes exactly one frame.
    m_Places.clear();
    TakeAnswers();
    if (ImGui::Begin("Host", nullptr, flags)) {
        wanted = ImGui::GetWindowSize().x;
        ImGui::TextWrapped("%s", status.c_str());
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
        ImGui::TextWrapped("%s", HELP_LINE);
        ImGui::PopStyleColor();
        // What a screen reader would say now.
        ImGui::TextWrapped("Seen: %s", m_Description.empty() ? "(nothing said yet)" : m_Description.c_str());
        ImGui::Separator();
        const float commandsHeight = ImGui::GetContentRegionAvail().y * 0.5f;
        ImGui::BeginChild("commands", ImVec2(0.0f, commandsHeight), true);
        DrawCommands();
        ImGui::EndChild();
        DrawJournal();
    }
    // ImGui wants End after every Begin, even one that returned false, unlike the combo in
    // FieldEditor, whose EndCombo belongs inside the condition.
    ImGui::End();
    WritePlaces();
    return wanted;
}

// Reads the rectangle of the item drawn last, so it must be called directly after the control it
// names.
void HostPanel::Place(const std::string& name) {
    if (m_PlacesPath.empty()) return;
    // The control as far as it shows inside the (child) window drawing it.
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    const ImVec2 w = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    const float left = std::max(a.x, w.x), top = std::max(a.y, w.y);
    const float right = std::min(b.x, w.x + size.x), bottom = std::min(b.y, w.y + size.y);
    // A control scrolled out of its window gives a negative or tiny overlap and is left out, so a
    // listed place has at least two pixels showing each way.
    if (right - left < 2.0f || bottom - top < 2.0f) return;
    fmt::format_to(std::back_inserter(m_Places), "{} {:.0f} {:.0f} {:.0f} {:.0f}\n", name, left, top, right, bottom);
}

void HostPanel::WritePlaces() {
    if (m_PlacesPath.empty() || m_Places == m_PlacesWritten) return;
    // Written to a neighbouring file and then renamed, so a program reading the list does not meet
    // a half-written one.
    const std::string part = m_PlacesPath + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file) return;
    bool written = std::fwrite(m_Places.data(), 1, m_Places.size(), file) == m_Places.size();
    // fclose stands first so that the file is closed even after a short write.
    written = std::fclose(file) == 0 && written;
    std::error_code ec;
    if (written) std::filesystem::rename(part, m_PlacesPath, ec);
    // Remembered only after success: a failed write is tried again in the next frame, while an
    // unchanged list costs no disk access.
    if (written && !ec) m_PlacesWritten = m_Places;
}

void HostPanel::DrawCommands() {
    // A picture of the view as it is on screen, saved as a PNG.
    if (ImGui::Button("Picture"))
        m_Host.Send({ARAPI::NATIVE_REQUEST_PICTURE, fmt::format("{};{}", Engine::Screen::Width(), Engine::Screen::Height())});
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::InputText("##picture", &m_PicturePath);
    if (!m_PictureNote.empty()) ImGui::TextDisabled("%s", m_PictureNote.c_str());
    DrawAccess();
    ImGui::TextDisabled("Messages to the viewer");
    const auto& commands = HostCommands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const HostCommand& command = commands[i];
        CommandState& state = m_States[i];
        // Every open message has a "Send" button and may have the same field labels as another, so
        // the index keeps their IDs apart.
        ImGui::PushID(static_cast<int>(i));
        const std::string header = fmt::format("{} {}", command.id, command.name);
        const bool open = ImGui::CollapsingHeader(header.c_str());
        Place(fmt::format("message {}", command.id));
        if (open) {
            ImGui::Indent();
            ImGui::TextDisabled("%s", command.summary.c_str());
            bool changed = false;
            for (std::size_t f = 0; f < command.fields.size(); ++f)
                changed |= FieldEditor(command.fields[f], state.values[f], m_ViewContext);
            // Skipped when no field changed, so a hand-typed parameter string is not replaced by
            // the composed one.
            if (changed) state.param = ComposeParameters(command, state.values);
            if (!command.fields.empty()) {
                ImGui::SetNextItemWidth(-160.0f);
                // The fields (and the organ maps' pickers) follow an edited string.
                if (ImGui::InputText("parameters", &state.param)) state.values = SplitParameters(command, state.param);
            }
            // Sends the string as it stands, including edits that do not fit the fields.
            if (ImGui::Button("Send")) m_Host.Send({command.id, state.param});
            Place(fmt::format("send {}", command.id));
            if (!command.fields.empty()) {
                ImGui::SameLine();
                if (ImGui::Button("Defaults")) {
                    state.values = InitialValues(command);
                    state.param = ComposeParameters(command, state.values);
                }
            }
            ImGui::Unindent();
        }
        ImGui::PopID();
    }
}

void HostPanel::DrawAccess() {
    // Closed at first, so the message list keeps its place.
    if (!ImGui::CollapsingHeader("View steps (141) and reduced motion (142)")) return;
    static const char* const steps[] = {"turn-left", "turn-right", "zoom-in", "zoom-out",
                                        "previous-structure", "next-structure", "select", "deselect"};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        // Four buttons per line: index 4 starts the second line.
        if (i % 4 != 0) ImGui::SameLine();
        // The label itself is the parameter that is sent, so rewording a button would change the
        // message.
        if (ImGui::SmallButton(steps[i])) m_Host.Send({ARAPI::NATIVE_STEP_VIEW, steps[i]});
    }
    // Checkbox has already flipped the flag when it returns true, so the new state is sent.
    if (ImGui::Checkbox("reduced motion", &m_ReducedMotion))
        m_Host.Send({ARAPI::NATIVE_SET_REDUCED_MOTION, m_ReducedMotion ? "1" : "0"});
}

// A row keeps the index of its journal entry, not a copy, so rows must be rebuilt after the
// entries change and before the next drawing looks them up.
void HostPanel::RebuildRows() {
    m_Rows.clear();
    const auto& entries = m_Host.Journal().Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const HostJournal::Entry& e = entries[i];
        // Messages have one switch for both directions. Log entries follow theirs by level, with
        // exceptions counted among the errors.
        const bool wanted = e.kind != HostJournal::Kind::Log
                                ? m_ShowMessages
                                : (e.level == Engine::LogLevel::Info ? m_ShowInfo : m_ShowErrors);
        if (!wanted) continue;
        const std::string text = HostJournal::Describe(e);
        // The filter is case-sensitive and tests the complete text before it is split or
        // shortened, so an entry with a match in one line shows all its lines, and a match may lie
        // in the part that is cut off.
        if (!m_Filter.empty() && text.find(m_Filter) == std::string::npos) continue;
        // One row per line: the clipper lays out rows of one height. A very long line
        // (a picture in base64) shows its start; Copy and Save keep it whole.
        std::size_t start = 0;
        for (;;) {
            // "a\nb" gives two rows, a text ending in a line break gives an empty last row, and an
            // empty text gives one empty row.
            const std::size_t end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (line.size() > MAX_ROW_CHARACTERS)
                line = fmt::format("{}... ({} characters more)", line.substr(0, MAX_ROW_CHARACTERS),
                                   line.size() - MAX_ROW_CHARACTERS);
            m_Rows.push_back({i, std::move(line)});
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
}

void HostPanel::DrawJournal() {
    ImGui::TextDisabled("Between host and viewer");
    // Only the controls that decide which rows exist set `changed`; following and wrapping affect
    // just the drawing and need no rebuild.
    bool changed = ImGui::Checkbox("messages", &m_ShowMessages);
    ImGui::SameLine();
    changed |= ImGui::Checkbox("info", &m_ShowInfo);
    ImGui::SameLine();
    changed |= ImGui::Checkbox("errors", &m_ShowErrors);
    ImGui::SameLine();
    ImGui::Checkbox("follow", &m_AutoScroll);
    ImGui::SameLine();
    ImGui::Checkbox("wrap", &m_Wrap);
    if (ImGui::Button("Clear")) {
        m_Host.Journal().Clear();
        // Forces the rebuild below, since the old rows would index entries that are gone.
        changed = true;
    }
    ImGui::SameLine();
    if (ImGui::Button("Copy")) {
        // Takes the journal's own text, so the switches and the filter do not narrow what is
        // copied.
        ImGui::SetClipboardText(m_Host.Journal().Text().c_str());
        m_SaveNote = "copied to the clipboard";
    }
    ImGui::SameLine();
    if (ImGui::Button("Save")) {
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::path(m_SavePath).parent_path();
        if (!dir.empty()) std::filesystem::create_directories(dir, ec);
        std::string error;
        m_SaveNote = m_Host.Journal().WriteTo(m_SavePath, error) ? "saved" : error;
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::InputText("##save", &m_SavePath);
    if (!m_SaveNote.empty()) ImGui::TextDisabled("%s", m_SaveNote.c_str());
    DrawRecording();
    ImGui::SetNextItemWidth(-60.0f);
    changed |= ImGui::InputTextWithHint("filter", "text to look for", &m_Filter);

    const std::uint64_t added = m_Host.Journal().Added();
    // The running count notices new entries even when the number held stays the same; the size
    // notices entries that went without new ones coming.
    if (changed || added != m_RowsAdded || m_Host.Journal().Entries().size() != m_RowsEntries) {
        RebuildRows();
        m_RowsEntries = m_Host.Journal().Entries().size();
    }
    m_RowsAdded = added;

    const auto& entries = m_Host.Journal().Entries();
    ImGui::BeginChild("journal", ImVec2(0.0f, 0.0f), true, m_Wrap ? 0 : ImGuiWindowFlags_HorizontalScrollbar);
    const auto row = [&](const Row& r) {
        ImGui::PushStyleColor(ImGuiCol_Text, EntryColour(entries[r.entry]));
        // The text goes in as an argument, never as the format, so a percent sign in a message is
        // printed as it is.
        if (m_Wrap)
            ImGui::TextWrapped("%s", r.text.c_str());
        else
            ImGui::TextUnformatted(r.text.c_str());
        ImGui::PopStyleColor();
    };
    if (m_Wrap) {
        // Wrapped rows differ in height: the latest ones are laid out in full.
        const std::size_t first = m_Rows.size() > WRAPPED_ROWS ? m_Rows.size() - WRAPPED_ROWS : 0;
        for (std::size_t i = first; i < m_Rows.size(); ++i) row(m_Rows[i]);
    } else {
        // Only the rows in sight are laid out.
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(m_Rows.size()));
        // The clipper works out the visible range from the scroll position, so drawing cost
        // depends on the window's height, not on the journal's length.
        while (clipper.Step())
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) row(m_Rows[static_cast<std::size_t>(i)]);
        clipper.End();
    }
    // Comes after the rows, when the cursor stands at the end of the list. Scrolling only when
    // something was added lets the user scroll back in between.
    if (m_AutoScroll && added != m_SeenAdded) ImGui::SetScrollHereY(1.0f);
    // Updated with following off as well, so switching it on does not jump at once but waits for
    // the next entry.
    m_SeenAdded = added;
    ImGui::EndChild();
}

void HostPanel::DrawRecording() {
    SessionRecorder* recorder = m_Host.Recorder();
    // There may be no recorder, so the pointer is tested before it is asked.
    const bool recording = recorder && recorder->Recording();
    if (ImGui::Button(recording ? "Stop recording" : "Record")) {
        if (recording) {
            const std::int64_t frames = recorder->Frames();
            m_Host.StopRecording();
            m_RecordNote = fmt::format("recorded {} frames into {}", frames, m_RecordPath);
        } else {
            std::error_code ec;
            const std::filesystem::path dir = std::filesystem::path(m_RecordPath).parent_path();
            if (!dir.empty()) std::filesystem::create_directories(dir, ec);
            std::string error;
            // The call fills `error` when it fails, and the conditional turns either result into
            // the note under the button.
            m_RecordNote = m_Host.StartRecording(m_RecordPath, error, "window")
                               ? "recording (replay with 'zephron run " + m_RecordPath + "')"
                               : "cannot record: " + error;
        }
    }
    // The place keeps one name although the button's label changes between starting and stopping.
    Place("record");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    // The counters take the place of the path box during a recording, so the path cannot be edited
    // meanwhile and the closing note names the file that was started.
    if (recording) ImGui::TextUnformatted(fmt::format("{} frames, {} bytes", recorder->Frames(), recorder->Bytes()).c_str());
    else ImGui::InputText("##record", &m_RecordPath);
    if (!m_RecordNote.empty()) ImGui::TextDisabled("%s", m_RecordNote.c_str());
}

}  // namespace Zephron
