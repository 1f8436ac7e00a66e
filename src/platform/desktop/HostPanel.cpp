#include "platform/desktop/HostPanel.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <charconv>

#include "platform/desktop/HostCommands.h"

namespace Zephron {

namespace {

// The choice a numeric field value stands for, or -1.
int ChoiceIndex(const std::string& value, std::size_t count) {
    int n = -1;
    const char* end = value.data() + value.size();
    auto [p, ec] = std::from_chars(value.data(), end, n);
    if (ec != std::errc() || p != end || n < 0 || static_cast<std::size_t>(n) >= count) return -1;
    return n;
}

// An editor for one field; true when the value changed.
bool FieldEditor(const CommandField& field, std::string& value) {
    const std::vector<std::string>& choices = FieldChoices(field.kind);
    if (choices.empty()) {
        ImGui::SetNextItemWidth(-160.0f);
        return ImGui::InputText(field.label.c_str(), &value);
    }
    const int current = ChoiceIndex(value, choices.size());
    const std::string preview = current >= 0 ? fmt::format("{} {}", current, choices[current]) : value;
    bool changed = false;
    ImGui::SetNextItemWidth(-160.0f);
    if (ImGui::BeginCombo(field.label.c_str(), preview.c_str())) {
        for (std::size_t i = 0; i < choices.size(); ++i) {
            const bool selected = static_cast<int>(i) == current;
            if (ImGui::Selectable(fmt::format("{} {}", i, choices[i]).c_str(), selected)) {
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
    switch (e.level) {
        case Engine::LogLevel::Error: return {1.0f, 0.45f, 0.4f, 1.0f};
        case Engine::LogLevel::Exception: return {1.0f, 0.65f, 0.25f, 1.0f};
        case Engine::LogLevel::Info: break;
    }
    return {0.78f, 0.78f, 0.78f, 1.0f};
}

}  // namespace

HostPanel::HostPanel(DesktopHost& host) : m_Host(host) {
    for (const HostCommand& c : HostCommands()) {
        CommandState s{InitialValues(c), {}};
        s.param = ComposeParameters(c, s.values);
        m_States.push_back(std::move(s));
    }
}

void HostPanel::Draw(float x, float y, float width, float height, const std::string& status) {
    ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("Host", nullptr, flags)) {
        ImGui::TextUnformatted(status.c_str());
        ImGui::Separator();
        const float commandsHeight = ImGui::GetContentRegionAvail().y * 0.5f;
        ImGui::BeginChild("commands", ImVec2(0.0f, commandsHeight), true);
        DrawCommands();
        ImGui::EndChild();
        DrawJournal();
    }
    ImGui::End();
}

void HostPanel::DrawCommands() {
    ImGui::TextDisabled("Messages to the viewer");
    const auto& commands = HostCommands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const HostCommand& command = commands[i];
        CommandState& state = m_States[i];
        ImGui::PushID(static_cast<int>(i));
        const std::string header = fmt::format("{} {}", command.id, command.name);
        if (ImGui::CollapsingHeader(header.c_str())) {
            ImGui::Indent();
            ImGui::TextDisabled("%s", command.summary.c_str());
            bool changed = false;
            for (std::size_t f = 0; f < command.fields.size(); ++f)
                changed |= FieldEditor(command.fields[f], state.values[f]);
            if (changed) state.param = ComposeParameters(command, state.values);
            if (!command.fields.empty()) {
                ImGui::SetNextItemWidth(-160.0f);
                ImGui::InputText("parameters", &state.param);
            }
            if (ImGui::Button("Send")) m_Host.Send({command.id, state.param});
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

void HostPanel::DrawJournal() {
    ImGui::TextDisabled("Between host and viewer");
    ImGui::Checkbox("messages", &m_ShowMessages);
    ImGui::SameLine();
    ImGui::Checkbox("info", &m_ShowInfo);
    ImGui::SameLine();
    ImGui::Checkbox("errors", &m_ShowErrors);
    ImGui::SameLine();
    ImGui::Checkbox("follow", &m_AutoScroll);
    ImGui::SameLine();
    if (ImGui::Button("Clear")) m_Host.Journal().Clear();
    ImGui::SetNextItemWidth(-60.0f);
    ImGui::InputTextWithHint("filter", "text to look for", &m_Filter);

    ImGui::BeginChild("journal", ImVec2(0.0f, 0.0f), true, ImGuiWindowFlags_HorizontalScrollbar);
    const auto& entries = m_Host.Journal().Entries();
    std::vector<std::size_t> shown;
    shown.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const HostJournal::Entry& e = entries[i];
        const bool wanted = e.kind != HostJournal::Kind::Log
                                ? m_ShowMessages
                                : (e.level == Engine::LogLevel::Info ? m_ShowInfo : m_ShowErrors);
        if (!wanted) continue;
        if (!m_Filter.empty() && HostJournal::Describe(e).find(m_Filter) == std::string::npos) continue;
        shown.push_back(i);
    }
    // Only the lines in sight are laid out.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(shown.size()));
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const HostJournal::Entry& e = entries[shown[static_cast<std::size_t>(row)]];
            ImGui::PushStyleColor(ImGuiCol_Text, EntryColour(e));
            ImGui::TextUnformatted(HostJournal::Describe(e).c_str());
            ImGui::PopStyleColor();
        }
    }
    clipper.End();
    const std::uint64_t added = m_Host.Journal().Added();
    if (m_AutoScroll && added != m_SeenAdded) ImGui::SetScrollHereY(1.0f);
    m_SeenAdded = added;
    ImGui::EndChild();
}

}  // namespace Zephron
