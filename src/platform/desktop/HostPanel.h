#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/DesktopHost.h"
#include "platform/desktop/ViewFieldEditors.h"

namespace Zephron {

// The host panel of the desktop viewer (Dear ImGui): a Picture button that saves a PNG
// of the view, the host messages by name, each with editors for its parameters
// (structures picked by the names the viewer shows, the camera pose as numbers to drag)
// and the parameter string they make (which can be edited before sending) and a send
// button; below them every message the viewer sent back, every message sent to it and
// every log line.
class HostPanel {
public:
    explicit HostPanel(DesktopHost& host);

    // The narrowest the panel can be made, in ImGui's display units.
    static constexpr float MIN_WIDTH = 300.0f;
    // The keys and the mouse, as the panel lists them.
    static constexpr const char* HELP_LINE =
        "Keys: Ctrl+Q quits, R resets the viewer (sends 119), F frames the avatar (sends 113 0;1); "
        "the view steps (141): Left/Right turn, +/- zoom, Tab/Shift+Tab walk the structures, Enter selects, "
        "Esc deselects. Mouse: left button = one finger, right drag = two fingers, wheel = pinch. Drag the "
        "panel's left edge to resize it.";

    // Draws the panel as a window over the area, in ImGui's display units. The status
    // line shows the given text (frame rate, screen size and so on). Returns the width
    // the panel should have: the user may drag its left edge.
    float Draw(float x, float y, float width, float height, const std::string& status);

private:
    struct CommandState {
        std::vector<std::string> values;
        std::string param;
    };
    struct Row {
        std::size_t entry;  // index into the journal's entries
        std::string text;   // one line of its description
    };
    // Rows laid out with wrapping on: the latest ones.
    static constexpr std::size_t WRAPPED_ROWS = 400;
    // What a row shows of a longer line.
    static constexpr std::size_t MAX_ROW_CHARACTERS = 600;

    void DrawCommands();
    // The view steps (141) as buttons and the reduced-motion switch (142).
    void DrawAccess();
    void DrawJournal();
    // The Record button: records the session into a file as it goes, until pressed again.
    void DrawRecording();
    void RebuildRows();
    // Reads what the viewer sent since the last look: a state or a pose the panel asked
    // for goes into its field, a picture into its file.
    void TakeAnswers();
    void Fill(int commandId, std::size_t field, const std::string& value);
    void SavePicture(const std::string& base64);

    DesktopHost& m_Host;
    std::vector<CommandState> m_States;
    bool m_ShowMessages = true;
    bool m_ShowInfo = true;
    bool m_ShowErrors = true;
    bool m_AutoScroll = true;
    bool m_Wrap = false;
    std::string m_Filter;
    std::uint64_t m_SeenAdded = 0;
    std::vector<Row> m_Rows;  // the journal's shown lines
    std::uint64_t m_RowsAdded = ~std::uint64_t{0};
    std::size_t m_RowsEntries = 0;
    std::string m_SavePath = "out/view/host-log.txt";
    std::string m_SaveNote;
    ViewEditorContext m_ViewContext;
    std::uint64_t m_AnswersSeen = 0;
    bool m_WantPose = false;
    bool m_WantState = false;
    std::string m_Description;  // the last description of the view (42)
    bool m_ReducedMotion = false;
    std::string m_PicturePath = "out/view/picture.png";
    std::string m_PictureNote;
    std::string m_RecordPath = "out/view/session.txt";
    std::string m_RecordNote;
};

}  // namespace Zephron
