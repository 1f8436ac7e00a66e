#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/HostInbox.h"
#include "platform/headless/Script.h"

namespace Zephron {

// Carries out a runner script, one frame at a time, for a frame loop that someone
// else drives (the headless runner, the window): each call to NextFrame carries out
// the script's lines up to the next frame the script asks for and says how long that
// frame is. Host messages go to the engine's inbox, touches to its input, scene loads
// to the scene manager; the screen size, pictures, inspections and notes go to hooks.
//
// Whatever the script hands the viewer is delivered: when the last lines post host
// calls, touches or a scene load, SETTLE_FRAMES more frames run after them, which
// deliver them and carry the viewer's answers (a reset's start-up announcement
// among them) to the host.
class ScriptPlayer {
public:
    // Frames that run after the last host call, touch or scene load of a script.
    static constexpr int SETTLE_FRAMES = 2;

    struct Hooks {
        // A whole host message (`send`), its text handed over; by default posted to the
        // engine's inbox.
        std::function<void(int id, std::string param)> send;
        // One transport call (`start`, `data`, `end`); by default posted to the inbox.
        std::function<void(const Engine::HostCall& call)> call;
        // `screen W H`; by default the engine's screen size.
        std::function<void(int width, int height)> screen;
        // Takes a picture into the file; false with a reason when it cannot. Without
        // it `shot` lines are skipped with a note.
        std::function<bool(const std::string& path, std::string& error)> shot;
        // Answers an `inspect` line; without it the line is skipped with a note.
        std::function<void(const ScriptLine& line)> inspect;
        std::function<void(const std::string& text)> note;
        // `load INDEX`; by default the scene manager's load.
        std::function<void(int index)> load;
        // `pause` and `resume`; by default the application's pause notification.
        std::function<void(bool paused)> pause;
        // `focus` and `unfocus`; by default the application's focus notification.
        std::function<void(bool focused)> focus;
    };

    // The script's lines are read as they are played (see Script).
    ScriptPlayer(Script script, Hooks hooks, std::string shotDirectory = {});

    // The length of the next frame to run, or none once the script has ended. The
    // first frame runs before any line (it loads the viewer scene); in a script with a
    // `begin` line, the lines above it come before the first frame, which the frames
    // line after it counts.
    std::optional<float> NextFrame();
    bool Done() const { return m_Done; }

    // Frames handed out so far, and about how many the whole script takes.
    std::int64_t FramesRun() const { return m_FramesRun; }
    std::int64_t PlannedFrames() const { return m_Planned; }
    // Pictures written, and pictures that could not be written.
    int WrittenShots() const { return m_WrittenShots; }
    int FailedShots() const { return m_FailedShots; }

private:
    // Carries out the line; a message's text is handed on, not copied.
    void Execute(ScriptLine& line);
    void Shot(const ScriptLine& line);
    void Note(const std::string& text);
    std::optional<float> Frame();

    Script m_Script;
    Script::Reader m_Reader;
    ScriptLine m_Line;  // the line being carried out
    bool m_HasBegin = false;
    Hooks m_Hooks;
    std::string m_ShotDirectory;
    bool m_Started = false;
    bool m_Done = false;
    float m_Dt = 1.0f / 60.0f;
    std::int64_t m_FramesLeft = 0;
    int m_FramesSinceInput = SETTLE_FRAMES;  // frames since the last host call, touch or load
    std::int64_t m_FramesRun = 0;
    std::int64_t m_Planned = 0;
    int m_WrittenShots = 0;
    int m_FailedShots = 0;
};

}  // namespace Zephron
