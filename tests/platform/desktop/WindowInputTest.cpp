// The desktop viewer driven by real X input under a virtual display: the mouse drags,
// turns the wheel and clicks the host panel's controls (xdotool), the window records its
// session, and the replay of the recording says and logs the same on the same frames.
// Built into tests_window (label "window") with WindowTest.cpp.
//
// Nothing here waits on the clock: every wait is for something the viewer writes (its
// recording, the places of the panel's controls) and is bounded by the viewer's frames;
// a viewer that stops making frames is left to the test's CTest timeout.
#ifdef ZEPHRON_WINDOW_TEST
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The frames a recording has counted so far: the sum of its `frames N` lines (the last
// one's count is raised in place as idle frames pass).
long long RecordedFrames(const std::string& recording) {
    long long frames = 0;
    for (std::size_t at = recording.find("\nframes "); at != std::string::npos; at = recording.find("\nframes ", at + 1)) {
        long long n = 0;
        for (std::size_t i = at + 8; i < recording.size() && recording[i] >= '0' && recording[i] <= '9'; ++i)
            n = n * 10 + (recording[i] - '0');
        frames += n;
    }
    return frames;
}

// A program started with arguments (no shell), its output into a file.
class Child {
public:
    Child(const std::vector<std::string>& argv, const fs::path& output, const fs::path& cwd = {}) {
        m_Pid = ::fork();
        if (m_Pid == 0) {
            if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
            const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
    }
    ~Child() {
        if (Running()) {
            ::kill(m_Pid, SIGTERM);
            Wait();
        }
    }
    bool Running() {
        if (m_Status || m_Pid <= 0) return false;
        int status = 0;
        if (::waitpid(m_Pid, &status, WNOHANG) == m_Pid) m_Status = status;
        return !m_Status;
    }
    int Wait() {
        if (!m_Status && m_Pid > 0) {
            int status = 0;
            if (::waitpid(m_Pid, &status, 0) == m_Pid) m_Status = status;
        }
        return m_Status && WIFEXITED(*m_Status) ? WEXITSTATUS(*m_Status) : -1;
    }

private:
    pid_t m_Pid = -1;
    std::optional<int> m_Status;
};

// A virtual X display of its own: Xvfb picks a free display number and tells it.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const fs::path& dir) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        m_Server.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                                  "1600x1200x24", "-nolisten", "tcp"},
                         dir / "xvfb-output.txt");
        ::close(fds[1]);
        // Xvfb writes the number once it takes connections; the pipe closes if it fails.
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) m_Name = ":" + number;
    }
    const std::string& Name() const { return m_Name; }

private:
    std::optional<Child> m_Server;
    std::string m_Name;
};

// The window under test and what it writes as it goes.
class DrivenWindow {
public:
    // `zephron view` in the folder, recording into session.txt there.
    DrivenWindow(const VirtualDisplay& display, const fs::path& dir)
        : m_Display(display.Name()), m_Recording(dir / "session.txt"), m_Places(dir / "places.txt"),
          m_Transcript(dir / "transcript.json"), m_Output(dir / "view-output.txt") {
        ::setenv("DISPLAY", m_Display.c_str(), 1);
        ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        m_Viewer.emplace(std::vector<std::string>{ZEPHRON_EXE, "view", "--size", "360", "1080", "--record",
                                                  m_Recording.string(), "--transcript", m_Transcript.string(),
                                                  "--places", m_Places.string()},
                         m_Output, dir);
    }

    const fs::path& RecordingPath() const { return m_Recording; }
    // Counts the frames (and looks for lines) in another recording of the window from now on.
    void Follow(const fs::path& recording) { m_Recording = recording; }
    bool Running() { return m_Viewer->Running(); }
    const fs::path& TranscriptPath() const { return m_Transcript; }
    std::string Recording() const { return ReadText(m_Recording); }
    std::string Output() const { return ReadText(m_Output); }
    long long Frames() const { return RecordedFrames(Recording()); }

    // Waits until the condition holds of what the viewer wrote, for at most the given
    // frames of the viewer; false when they pass or the viewer ends first.
    bool WaitUntil(const std::function<bool()>& condition, long long frames) {
        const long long until = Frames() + frames;
        for (;;) {
            if (condition()) return true;
            if (!m_Viewer->Running() || Frames() > until) return condition();
            // Only how often to look, never how long.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    bool WaitFrames(long long frames) {
        const long long until = Frames() + frames;
        return WaitUntil([&] { return Frames() >= until; }, frames + 1);
    }
    // Does what is asked and waits until the text appears in the recording once more
    // than it did before (counted before, so a quick viewer is not missed).
    bool Recorded(const std::function<bool()>& action, const std::string& text, long long frames = 600) {
        const std::size_t before = Count(Recording(), text);
        return action() && WaitUntil([&] { return Count(Recording(), text) > before; }, frames);
    }

    // The window is up and has recorded its first frames; its X window found.
    bool Started() {
        // Before the first frame there are no frames to count: the CTest timeout bounds this.
        while (!fs::exists(m_Places) || Frames() < 3) {
            if (!m_Viewer->Running()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::FILE* p = ::popen(("xdotool search --name '^Zephron viewer$' 2>/dev/null"), "r");
        if (!p) return false;
        char line[64] = {};
        if (std::fgets(line, sizeof line, p)) m_WindowId = std::string(line).substr(0, std::string(line).find('\n'));
        ::pclose(p);
        return !m_WindowId.empty();
    }

    bool Xdo(const std::string& args) { return std::system(("xdotool " + args).c_str()) == 0; }
    // Moves the pointer to window units from the window's top left.
    bool MoveTo(int x, int y) {
        return Xdo("mousemove --window " + m_WindowId + " " + std::to_string(x) + " " + std::to_string(y));
    }

    // Where a control of the panel stands now: its middle, if it shows.
    std::optional<std::pair<int, int>> Place(const std::string& name) const {
        std::istringstream lines(ReadText(m_Places));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind(name + " ", 0) != 0) continue;
            std::istringstream numbers(line.substr(name.size() + 1));
            int left = 0, top = 0, right = 0, bottom = 0;
            if (numbers >> left >> top >> right >> bottom) return std::make_pair((left + right) / 2, (top + bottom) / 2);
        }
        return std::nullopt;
    }
    bool Shows(const std::string& name) const { return Place(name).has_value(); }

    // A click on the control: the pointer goes there, a frame passes, the button goes down
    // and up (the pointer is where the window finds it when it takes the press).
    bool Click(const std::string& name, bool waitAFrame = true) {
        const auto at = Place(name);
        return at && MoveTo(at->first, at->second) && (!waitAFrame || WaitFrames(1)) && Xdo("click 1");
    }

    // Ctrl+Q closes the window; its exit status.
    int Close() {
        if (!Xdo("key ctrl+q")) return -1;
        return m_Viewer->Wait();
    }

private:
    std::string m_Display;
    fs::path m_Recording, m_Places, m_Transcript, m_Output;
    std::optional<Child> m_Viewer;
    std::string m_WindowId;
};

// A folder of the build's for one test's files, emptied.
fs::path EmptyDir(const char* name) {
    const fs::path dir = fs::path(ZEPHRON_BINARY_DIR) / "test-pictures" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The window's session with real input: a drag that turns the avatar, the wheel's pinch,
// messages sent by clicks on the panel (their headers opened and closed again), a key the
// window sends a message for, and a tap on the body. The recording replays headless with
// the same messages to the host and the same log lines on the same frames.
TEST(WindowInputTest, ASessionOfRealInputReplaysHeadlessFrameForFrame) {
    ASSERT_EQ(std::system("command -v Xvfb >/dev/null 2>&1"), 0) << "Xvfb is missing (tools/deps.sh installs it)";
    ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0) << "xdotool is missing (tools/deps.sh installs it)";
    const fs::path dir = EmptyDir("window-real-input");
    VirtualDisplay display(dir);
    ASSERT_FALSE(display.Name().empty()) << ReadText(dir / "xvfb-output.txt");
    DrivenWindow w(display, dir);
    ASSERT_TRUE(w.Started()) << w.Output();

    // A sideways drag with the left button: finger 0 goes down, moves and lifts.
    ASSERT_TRUE(w.MoveTo(80, 420));
    ASSERT_TRUE(w.WaitFrames(2));
    ASSERT_TRUE(w.Recorded([&] { return w.Xdo("mousedown 1"); }, "\ntouch down 0 ")) << w.Recording();
    for (int i = 1; i <= 8; ++i)
        ASSERT_TRUE(w.Recorded([&] { return w.MoveTo(80 + 25 * i, 420 + 2 * i); }, "\ntouch move 0 ")) << "move " << i;
    ASSERT_TRUE(w.Recorded([&] { return w.Xdo("mouseup 1"); }, "\ntouch up 0 "));
    ASSERT_TRUE(w.WaitFrames(30));  // the avatar coasts

    // The wheel: two fingers spread about the pointer, one step a notch, and lift once it rests.
    ASSERT_TRUE(w.MoveTo(180, 480));
    ASSERT_TRUE(w.WaitFrames(2));
    const std::size_t lifts = Count(w.Recording(), "\ntouch up 1 ");
    for (int notch = 0; notch < 3; ++notch)
        ASSERT_TRUE(w.Recorded([&] { return w.Xdo("click 4"); }, "\ntouch move 1 ")) << "notch " << notch;
    // The pinch lifts a quarter of a second after the last notch: thousands of frames at most.
    ASSERT_TRUE(w.WaitUntil([&] { return Count(w.Recording(), "\ntouch up 1 ") > lifts; }, 5000));

    // The panel: each message's header opened, its Send button clicked, the header closed.
    for (const char* id : {"117", "110", "118"}) {
        const std::string header = std::string("message ") + id, send = std::string("send ") + id;
        ASSERT_TRUE(w.Shows(header)) << ReadText(dir / "places.txt");
        ASSERT_TRUE(w.Click(header));
        ASSERT_TRUE(w.WaitUntil([&] { return w.Shows(send); }, 300)) << header << " did not open";
        ASSERT_TRUE(w.Recorded([&] { return w.Click(send); }, std::string("\nsend ") + id, 300)) << id << " was not sent";
        ASSERT_TRUE(w.Click(header));
        ASSERT_TRUE(w.WaitUntil([&] { return !w.Shows(send); }, 300)) << header << " did not close";
    }

    // A key over the viewer: F sends the whole screen as the avatar's band.
    ASSERT_TRUE(w.MoveTo(180, 300));
    ASSERT_TRUE(w.WaitFrames(2));
    ASSERT_TRUE(w.Recorded([&] { return w.Xdo("key f"); }, "\nsend 113 0;1\n"));
    // A click on the body: a tap.
    ASSERT_TRUE(w.Recorded([&] { return w.Xdo("click 1"); }, "\ntouch up 0 "));
    ASSERT_TRUE(w.WaitFrames(120));  // the flight and the replies

    ASSERT_EQ(w.Close(), 0) << w.Output();
    const std::string recorded = w.Recording();
    EXPECT_EQ(recorded.rfind("# A Zephron session recorded on the window host", 0), 0u) << recorded;
    EXPECT_NE(recorded.find("\ntouch down 1 "), std::string::npos) << "the wheel's second finger";
    EXPECT_NE(recorded.find("# The recording ends after "), std::string::npos) << "closed with the window";
    const std::string transcript = ReadText(w.TranscriptPath());
    for (const char* reply : {R"("kind":"host","id":16,)", R"("kind":"host","id":10,)", R"("kind":"host","id":17,)"})
        EXPECT_NE(transcript.find(reply), std::string::npos) << reply << "\n" << transcript;

    const fs::path out = dir / "replay.txt";
    const std::string command = std::string(ZEPHRON_EXE) + " run --expect " + w.TranscriptPath().string() + " " +
                                w.RecordingPath().string() + " >" + out.string() + " 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(out);
    EXPECT_NE(ReadText(out).find("The replay matches"), std::string::npos) << ReadText(out);
}

// The panel's Record button, clicked: it stops the recording that runs, and clicked again
// records anew into the file named beside it until it is clicked once more; that
// recording holds what the window received meanwhile and replays.
TEST(WindowInputTest, TheRecordButtonStopsAndStartsARecording) {
    const fs::path dir = EmptyDir("window-record-button");
    VirtualDisplay display(dir);
    ASSERT_FALSE(display.Name().empty()) << ReadText(dir / "xvfb-output.txt");
    DrivenWindow w(display, dir);
    ASSERT_TRUE(w.Started()) << w.Output();

    const std::string ended = "\n# The recording ends after ";
    ASSERT_TRUE(w.Recorded([&] { return w.Click("record"); }, ended)) << "the first click stops the recording";
    // The button is where it was: clicked again at once, it records into the panel's file.
    const fs::path second = dir / "out" / "view" / "session.txt";
    ASSERT_TRUE(w.Click("record", false));
    w.Follow(second);
    // Until the new file has its first frames there are none to count: the CTest timeout bounds this.
    while (w.Frames() < 3) {
        ASSERT_TRUE(w.Running()) << w.Output();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(w.MoveTo(100, 400));
    ASSERT_TRUE(w.WaitFrames(2));
    ASSERT_TRUE(w.Recorded([&] { return w.Xdo("mousedown 1"); }, "\ntouch down 0 "));
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(w.Recorded([&] { return w.MoveTo(100 + 40 * i, 400); }, "\ntouch move 0 ")) << "move " << i;
    ASSERT_TRUE(w.Recorded([&] { return w.Xdo("mouseup 1"); }, "\ntouch up 0 "));
    ASSERT_TRUE(w.Recorded([&] { return w.Click("record"); }, ended)) << "the third click stops it";
    ASSERT_EQ(w.Close(), 0) << w.Output();

    const std::string recorded = ReadText(second);
    EXPECT_EQ(recorded.rfind("# A Zephron session recorded on the window host", 0), 0u) << recorded;
    EXPECT_NE(recorded.find("\nbegin\n"), std::string::npos) << recorded;
    const fs::path out = dir / "replay.txt";
    const int status = std::system((std::string(ZEPHRON_EXE) + " run " + second.string() + " >" + out.string() + " 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(out);
}

}  // namespace
#endif
