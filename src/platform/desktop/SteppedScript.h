#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/Script.h"

namespace Zephron {

// Plays a runner script one frame at a time, for a frame loop that someone else
// drives (the window): each call to NextFrame carries out the script's lines up to
// the next frame the script asks for and says how long that frame is. Host messages
// go to the engine's inbox, touches to its input, scene loads to the scene manager;
// the screen size, pictures and notes go to the hooks.
class SteppedScript {
public:
    struct Hooks {
        std::function<void(int width, int height)> screen;
        // Takes a picture into the file; false with a reason when it cannot.
        std::function<bool(const std::string& path, std::string& error)> shot;
        std::function<void(const std::string& text)> note;
    };

    SteppedScript(std::vector<ScriptLine> script, Hooks hooks, std::string shotDirectory);

    // The length of the next frame to run, or none once the script has ended. As with
    // the runner, the first frame runs before any line (it loads the viewer scene).
    std::optional<float> NextFrame();
    bool Done() const;
    // Pictures that could not be written.
    int FailedShots() const { return m_FailedShots; }

private:
    void Execute(const ScriptLine& line);
    void Note(const std::string& text);

    std::vector<ScriptLine> m_Script;
    Hooks m_Hooks;
    std::string m_ShotDirectory;
    bool m_Started = false;
    std::size_t m_Next = 0;
    float m_Dt = 1.0f / 60.0f;
    int m_FramesLeft = 0;
    std::optional<float> m_Until;  // unscaled frame time a `seconds` line runs to
    int m_FailedShots = 0;
};

}  // namespace Zephron
