// The zephron command line: run scripts headless, take pictures, open the window.
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/MessageCatalogue.h"
#include "platform/headless/Script.h"
#include "platform/headless/ScriptPlayer.h"
#include "platform/headless/ScriptRunner.h"
#include "scenes/avatar/AvatarExport.h"
#include "scenes/avatar/AvatarSource.h"

#ifdef ZEPHRON_WITH_DESKTOP
#include "platform/desktop/ShotCommand.h"
#include "platform/desktop/ViewerWindow.h"
#endif

namespace {

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    const char* synopsis;  // what follows `zephron NAME`
    const char* summary;
    const char* details;   // the options, for `zephron NAME --help`
    int (*run)(const Args& args);
};

const std::vector<Command>& Commands();

const Command& Find(const char* name) {
    for (const Command& c : Commands())
        if (std::strcmp(c.name, name) == 0) return c;
    std::abort();
}

// A usage error: what was wrong, the command's usage line and where to read more.
int UsageError(const char* command, const std::string& what) {
    const Command& c = Find(command);
    std::cerr << fmt::format("zephron {}: {}\nusage: zephron {} {}\n'zephron {} --help' says more.\n", command, what,
                             c.name, c.synopsis, c.name);
    return 2;
}

bool WantsHelp(const Args& args) {
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

void PrintCommandHelp(const Command& c) {
    std::cout << fmt::format("usage: zephron {} {}\n\n{}\n\n{}", c.name, c.synopsis, c.summary, c.details);
}

// Reads a script file; false with a message on stderr.
bool ReadScriptFile(const char* command, const std::string& path, std::string& out) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        std::cerr << fmt::format("zephron {}: {} is a directory, not a script\n", command, path);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << fmt::format("zephron {}: cannot read the script {}: {}\n", command, path, std::strerror(errno));
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Reads and parses a script (or the given built-in one); false with a message on stderr.
bool LoadScript(const char* command, const std::string& path, const std::string* builtin,
                std::vector<Zephron::ScriptLine>& script) {
    std::string source;
    if (builtin)
        source = *builtin;
    else if (!ReadScriptFile(command, path, source))
        return false;
    try {
        script = Zephron::ParseScript(source);
    } catch (const Zephron::ScriptError& e) {
        std::cerr << fmt::format("zephron {}: {}: {}\n", command, builtin ? "the demo" : path, e.what());
        return false;
    }
    return true;
}

// A whole number from `least` to `most`.
bool ParseCount(const std::string& text, int least, int most, int& value) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || n < least || n > most) return false;
    value = static_cast<int>(n);
    return true;
}

// Reads the options a command shares: a script or --demo, --format. Returns false
// with the usage error's status in `status` when something is wrong.
struct Session {
    std::string scriptPath;
    bool demo = false;
    Zephron::OutputFormat format = Zephron::OutputFormat::Json;
    Zephron::AvatarSource::Files avatar;
};

// --avatar FILE[,FILE_FEMALE]: 0 when taken, otherwise a usage error's status.
int AvatarOption(const char* command, const Args& args, std::size_t& i, Zephron::AvatarSource::Files& files) {
    if (i + 1 >= args.size() || !Zephron::AvatarSource::ParseFiles(args[i + 1], files))
        return UsageError(command, "--avatar needs a glTF file (.glb or .gltf), or two: MALE,FEMALE");
    ++i;
    return 0;
}

// Takes a shared option at args[i] (advancing i past its value); -1 when it is none
// of them, 0 when taken, otherwise a usage error's status.
int SessionOption(const char* command, const Args& args, std::size_t& i, Session& s) {
    const std::string& a = args[i];
    if (a == "--format") {
        if (i + 1 >= args.size()) return UsageError(command, "--format needs json or text");
        const std::string& f = args[++i];
        if (f == "json") s.format = Zephron::OutputFormat::Json;
        else if (f == "text") s.format = Zephron::OutputFormat::Text;
        else return UsageError(command, fmt::format("--format takes json or text, not '{}'", f));
        return 0;
    }
    if (a == "--demo") {
        s.demo = true;
        return 0;
    }
    if (a == "--avatar") return AvatarOption(command, args, i, s.avatar);
    if (a.rfind("-", 0) != 0) {
        if (!s.scriptPath.empty()) return UsageError(command, fmt::format("one script only ('{}' and '{}')", s.scriptPath, a));
        s.scriptPath = a;
        return 0;
    }
    return -1;
}

int CheckSession(const char* command, const Session& s) {
    if (s.demo && !s.scriptPath.empty())
        return UsageError(command, fmt::format("give a script or --demo, not both (got '{}' and --demo)", s.scriptPath));
    if (!s.demo && s.scriptPath.empty()) return UsageError(command, "give a script file or --demo");
    return 0;
}

std::ostream* ProgressStream() { return isatty(STDERR_FILENO) ? &std::cerr : nullptr; }

int Run(const Args& args) {
    Session s;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const int taken = SessionOption("run", args, i, s);
        if (taken > 0) return taken;
        if (taken < 0) return UsageError("run", fmt::format("unknown option '{}'", args[i]));
    }
    if (int bad = CheckSession("run", s)) return bad;
    std::vector<Zephron::ScriptLine> script;
    if (!LoadScript("run", s.scriptPath, s.demo ? &Zephron::DemoScript() : nullptr, script)) return 1;
    Zephron::RunOptions options;
    options.format = s.format;
    options.progress = ProgressStream();
    options.avatar = s.avatar;
    Zephron::ScriptRunner runner(std::cout, options);
    runner.Play(script);
    return 0;
}

// zephron avatar export --gender male|female --out FILE.glb|FILE.gltf
int Avatar(const Args& args) {
    if (args.empty() || args.front() != "export")
        return UsageError("avatar", args.empty() ? "say what to do: export" : fmt::format("no action '{}'", args.front()));
    std::string gender, out;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--gender" || a == "--out") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return UsageError("avatar", a + " needs a value");
            (a == "--gender" ? gender : out) = args[++i];
        } else {
            return UsageError("avatar", fmt::format("unknown option '{}'", a));
        }
    }
    if (gender != "male" && gender != "female")
        return UsageError("avatar", gender.empty() ? "give --gender male or female"
                                                   : fmt::format("--gender takes male or female, not '{}'", gender));
    if (out.empty()) return UsageError("avatar", "give --out FILE.glb or FILE.gltf");
    const auto ends = [&](const char* end) {
        const std::size_t n = std::strlen(end);
        return out.size() > n && out.compare(out.size() - n, n, end) == 0;
    };
    if (!ends(".glb") && !ends(".gltf"))
        return UsageError("avatar", fmt::format("--out names a .glb or .gltf file, not '{}'", out));
    std::vector<std::string> written;
    std::string error;
    const auto which = gender == "female" ? Zephron::AvatarGender::Female : Zephron::AvatarGender::Male;
    if (!Zephron::ExportAvatar(which, out, written, error)) {
        std::cerr << fmt::format("zephron avatar: {}\n", error);
        return 1;
    }
    for (const std::string& path : written) std::cout << fmt::format("wrote {}\n", path);
    return 0;
}

int Messages(const Args& args) {
    if (!args.empty()) return UsageError("messages", fmt::format("takes no arguments, not '{}'", args.front()));
    std::cout << "Messages a host sends the viewer (send ID PARAMETERS):\n";
    for (const Zephron::MessageInfo& m : Zephron::MessagesToViewer())
        std::cout << fmt::format("  {:>3} {:<38} {:<20} {}\n", m.id, m.name, m.parameters, m.summary);
    std::cout << "\nMessages the viewer sends the host (\"kind\":\"host\" lines):\n";
    for (const Zephron::MessageInfo& m : Zephron::MessagesToHost())
        std::cout << fmt::format("  {:>3} {:<38} {:<20} {}\n", m.id, m.name, m.parameters, m.summary);
    return 0;
}

void PrintOverview() {
    std::cout << "usage: zephron COMMAND [OPTIONS]   ('zephron COMMAND --help' for one command)\n\ncommands:\n";
    for (const Command& c : Commands()) std::cout << fmt::format("  zephron {} {}\n      {}\n", c.name, c.synopsis, c.summary);
    std::cout << "\nScript lines ('#' starts a comment):\n" << Zephron::ScriptSyntax();
    std::cout << fmt::format(
        "\nAfter the last line, {} more frames run when the last lines handed the viewer\n"
        "host calls, touches or a scene load, so they are delivered and answered.\n\n",
        Zephron::ScriptPlayer::SETTLE_FRAMES);
    Messages({});
}

int Help(const Args& args) {
    if (args.empty()) {
        PrintOverview();
        return 0;
    }
    for (const Command& c : Commands())
        if (args.front() == c.name) {
            PrintCommandHelp(c);
            return 0;
        }
    return UsageError("help", fmt::format("no command '{}'", args.front()));
}

#ifdef ZEPHRON_WITH_DESKTOP
int Shot(const Args& args) {
    Session s;
    Zephron::ShotOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const int taken = SessionOption("shot", args, i, s);
        if (taken > 0) return taken;
        if (taken == 0) continue;
        if (args[i] == "--out") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return UsageError("shot", "--out needs a directory");
            options.outDirectory = args[++i];
        } else if (args[i] == "--samples") {
            if (i + 1 >= args.size()) return UsageError("shot", "--samples needs a number from 0 to 16");
            if (!ParseCount(args[++i], 0, 16, options.samples))
                return UsageError("shot", fmt::format("--samples takes a whole number from 0 to 16, not '{}'", args[i]));
        } else {
            return UsageError("shot", fmt::format("unknown option '{}'", args[i]));
        }
    }
    if (int bad = CheckSession("shot", s)) return bad;
    std::vector<Zephron::ScriptLine> script;
    if (!LoadScript("shot", s.scriptPath, s.demo ? &Zephron::PictureDemoScript() : nullptr, script)) return 1;
    options.format = s.format;
    options.progress = ProgressStream();
    options.avatar = s.avatar;
    return Zephron::PlayForPictures(script, options, std::cout, std::cerr);
}

int View(const Args& args) {
    Zephron::ViewOptions options;
    std::string scriptPath;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--script") {
            if (!hasValue) return UsageError("view", "--script needs a script file");
            scriptPath = args[++i];
        } else if (a == "--out") {
            if (!hasValue || args[i + 1].empty()) return UsageError("view", "--out needs a directory");
            options.shotDirectory = args[++i];
        } else if (a == "--log") {
            if (!hasValue || args[i + 1].empty()) return UsageError("view", "--log needs a file");
            options.logFile = args[++i];
        } else if (a == "--exit") {
            options.exitWhenDone = true;
        } else if (a == "--no-panel") {
            options.panel = false;
        } else if (a == "--avatar") {
            if (int bad = AvatarOption("view", args, i, options.avatar)) return bad;
        } else if (a == "--size") {
            if (i + 2 >= args.size() || !ParseCount(args[i + 1], 1, 16384, options.width) ||
                !ParseCount(args[i + 2], 1, 16384, options.height))
                return UsageError("view", "--size takes a width and a height, whole numbers from 1 to 16384");
            i += 2;
        } else {
            return UsageError("view", fmt::format("unknown option '{}'", a));
        }
    }
    if (options.exitWhenDone && scriptPath.empty()) return UsageError("view", "--exit needs --script");
    if (!scriptPath.empty()) {
        if (!LoadScript("view", scriptPath, nullptr, options.script)) return 1;
        options.hasScript = true;
    }
    return Zephron::RunViewerWindow(options);
}
#endif

#define AVATAR_HELP                                                                                  \
    "  --avatar FILE  the avatar from a glTF 2.0 file (.glb, or .gltf with its buffers beside it)\n"      \
    "                 for both avatars; FILE,FILE_FEMALE: one for each. Nodes are matched to\n"        \
    "                 structures by name ('zephron avatar export' writes one); structures the\n"     \
    "                 file lacks are left out, a file that cannot be used is refused with an\n"      \
    "                 error line and the built-in avatar is shown\n"

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"run", "SCRIPT|--demo [--format json|text] [--avatar FILE[,FILE_FEMALE]]",
         "Plays a host session headless and prints what happens.",
         "  SCRIPT         a script of host messages and touches ('zephron help' lists its lines)\n"
         "  --demo         the built-in demo host session instead\n"
         "  --format F     json (default): one JSON object per line for every message the viewer\n"
         "                 sends the host, every log line and every inspect answer; text: the same for people\n"
         AVATAR_HELP
         "On a terminal a progress line goes to standard error during long sessions.\n",
         Run},
#ifdef ZEPHRON_WITH_DESKTOP
        {"shot", "SCRIPT|--demo [--out DIR] [--format json|text] [--samples N] [--avatar FILE[,FILE_FEMALE]]",
         "Plays a host session offscreen and writes DIR/NAME.png for each 'shot NAME' line.",
         "  SCRIPT         a script, as for 'zephron run'\n"
         "  --demo         the built-in picture session instead\n"
         "  --out DIR      where the pictures go (default out/shots; made when missing)\n"
         "  --format F     json (default) or text, as for 'zephron run'\n"
         "  --samples N    multisampling of the pictures, 0 to 16 (default 4)\n"
         AVATAR_HELP
         "The host answers the start-up announcement as a phone's host does: the screen band\n"
         "(113 0;1) and every organ visible (122). Exit status 1 when a picture cannot be written.\n",
         Shot},
        {"view", "[--script FILE] [--out DIR] [--log FILE] [--exit] [--size W H] [--no-panel] [--avatar FILE[,FILE_FEMALE]]",
         "Opens the viewer in a window, with the host panel beside it.",
         "  --script FILE  plays a script in the window, one script frame per window frame\n"
         "  --out DIR      where the script's 'shot NAME' lines write (default out/view)\n"
         "  --log FILE     writes the host panel's record to FILE when the window closes\n"
         "  --exit         closes the window when the script has ended\n"
         "  --size W H     the viewer's part of the window, in pixels (default 540 960)\n"
         "  --no-panel     the viewer alone\n"
         AVATAR_HELP
         "Mouse: left button one finger (a click taps, a drag turns or pans), right button drag\n"
         "two fingers, wheel pinch. Keys: Escape or Ctrl+Q quits, R resets the viewer (the host's\n"
         "reset, 119), F frames the avatar (the whole screen as its band, 113 0;1); other keys go\n"
         "to the viewer. The panel's record shows every message sent to the viewer, whoever sent it.\n"
         "Exit status 3 when no window can be opened here (no usable display).\n",
         View},
#endif
        {"avatar", "export --gender male|female --out FILE.glb|FILE.gltf",
         "Writes the built-in avatar as glTF 2.0, the format --avatar reads.",
         "  --gender G     male or female: which avatar\n"
         "  --out FILE     FILE.glb: one binary file; FILE.gltf: its JSON and FILE.bin beside it\n"
         "One node per structure, named by the structure's name (as hosts know it: Heart, Lung_L,\n"
         "Rib_03_R), its layer, muscle depth, body part, gender and display name in the node's\n"
         "extras; positions and normals as 16-bit integers (KHR_mesh_quantization).\n",
         Avatar},
        {"messages", "", "Lists the host messages in both directions, with their IDs and parameters.", "", Messages},
        {"help", "[COMMAND]", "Lists the commands, the script lines and the host messages.", "", Help},
    };
    return commands;
}

}  // namespace

int main(int argc, char** argv) {
    Args args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << "usage: zephron COMMAND [OPTIONS]; 'zephron help' lists the commands\n";
        return 2;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h") return Help({});
    for (const Command& c : Commands()) {
        if (command != c.name) continue;
        if (WantsHelp(args)) {
            PrintCommandHelp(c);
            return 0;
        }
        return c.run(args);
    }
    std::cerr << fmt::format("zephron: no command '{}'; 'zephron help' lists them\n", command);
    return 2;
}
