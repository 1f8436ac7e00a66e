#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/DesktopHost.h"

namespace Zephron {

// The host panel of the desktop viewer (Dear ImGui): the twenty host messages by
// name, each with editors for its parameters, the parameter string they make (which
// can be edited before sending) and a send button; below them every message the
// viewer sent back, every message sent to it and every log line.
class HostPanel {
public:
    explicit HostPanel(DesktopHost& host);

    // Draws the panel as a fixed window over the area, in ImGui's display units.
    // The status line shows the given text (frame rate, screen size and so on).
    void Draw(float x, float y, float width, float height, const std::string& status);

private:
    struct CommandState {
        std::vector<std::string> values;
        std::string param;
    };
    void DrawCommands();
    void DrawJournal();

    DesktopHost& m_Host;
    std::vector<CommandState> m_States;
    bool m_ShowMessages = true;
    bool m_ShowInfo = true;
    bool m_ShowErrors = true;
    bool m_AutoScroll = true;
    std::string m_Filter;
    std::uint64_t m_SeenAdded = 0;
};

}  // namespace Zephron
