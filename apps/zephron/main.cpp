// The zephron command line: run scripts headless, take pictures, open the window.
#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"

#ifdef ZEPHRON_WITH_DESKTOP
#include "platform/desktop/ShotCommand.h"
#include "platform/desktop/ViewerWindow.h"
#endif

namespace {

void PrintUsage(std::ostream& out) {
    out << "usage:\n"
           "  zephron run SCRIPT|--demo [--format json|text]   play a host session headless\n"
#ifdef ZEPHRON_WITH_DESKTOP
           "  zephron shot SCRIPT|--demo [--out DIR] [--format json|text] [--samples N]\n"
           "                                                   play it offscreen; DIR/NAME.png for each 'shot NAME'\n"
           "  zephron view [--script FILE] [--out DIR] [--exit] [--size W H] [--no-panel]\n"
           "                                                   the viewer in a window with the host panel\n"
#endif
           "  zephron help                                     this text\n";
}

int Usage() {
    PrintUsage(std::cerr);
    return 2;
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Reads and parses a script (or the given built-in one); false with a message on stderr.
bool LoadScript(const std::string& path, const std::string* builtin, std::vector<Zephron::ScriptLine>& script) {
    std::string source;
    if (builtin) {
        source = *builtin;
    } else if (!ReadFile(path, source)) {
        std::cerr << fmt::format("zephron: cannot read the script {}\n", path);
        return false;
    }
    try {
        script = Zephron::ParseScript(source);
    } catch (const Zephron::ScriptError& e) {
        std::cerr << fmt::format("zephron: {}: {}\n", builtin ? "demo" : path, e.what());
        return false;
    }
    return true;
}

bool ParseFormat(const std::string& text, Zephron::OutputFormat& format) {
    if (text == "json") format = Zephron::OutputFormat::Json;
    else if (text == "text") format = Zephron::OutputFormat::Text;
    else return false;
    return true;
}

// A whole positive number no larger than `most`.
bool ParseCount(const std::string& text, int most, int& value) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || n < 0 || n > most) return false;
    value = static_cast<int>(n);
    return true;
}

int Run(const std::vector<std::string>& args) {
    std::string scriptPath;
    Zephron::RunOptions options;
    bool demo = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format" && i + 1 < args.size()) {
            if (!ParseFormat(args[++i], options.format)) return Usage();
        } else if (args[i] == "--demo") {
            demo = true;
        } else if (scriptPath.empty() && args[i].rfind("--", 0) != 0) {
            scriptPath = args[i];
        } else {
            return Usage();
        }
    }
    if (!demo && scriptPath.empty()) return Usage();
    std::vector<Zephron::ScriptLine> script;
    if (!LoadScript(scriptPath, demo ? &Zephron::DemoScript() : nullptr, script)) return 1;
    Zephron::ScriptRunner runner(std::cout, options);
    runner.Play(script);
    return 0;
}

#ifdef ZEPHRON_WITH_DESKTOP
int Shot(const std::vector<std::string>& args) {
    std::string scriptPath;
    Zephron::ShotOptions options;
    bool demo = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format" && i + 1 < args.size()) {
            if (!ParseFormat(args[++i], options.format)) return Usage();
        } else if (args[i] == "--out" && i + 1 < args.size()) {
            options.outDirectory = args[++i];
            if (options.outDirectory.empty()) return Usage();
        } else if (args[i] == "--samples" && i + 1 < args.size()) {
            if (!ParseCount(args[++i], 16, options.samples)) return Usage();
        } else if (args[i] == "--demo") {
            demo = true;
        } else if (scriptPath.empty() && args[i].rfind("--", 0) != 0) {
            scriptPath = args[i];
        } else {
            return Usage();
        }
    }
    if (demo == !scriptPath.empty()) return Usage();
    std::vector<Zephron::ScriptLine> script;
    if (!LoadScript(scriptPath, demo ? &Zephron::PictureDemoScript() : nullptr, script)) return 1;
    return Zephron::PlayForPictures(script, options, std::cout, std::cerr);
}

int View(const std::vector<std::string>& args) {
    Zephron::ViewOptions options;
    std::string scriptPath;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--script" && i + 1 < args.size()) {
            scriptPath = args[++i];
        } else if (args[i] == "--out" && i + 1 < args.size()) {
            options.shotDirectory = args[++i];
            if (options.shotDirectory.empty()) return Usage();
        } else if (args[i] == "--exit") {
            options.exitWhenDone = true;
        } else if (args[i] == "--no-panel") {
            options.panel = false;
        } else if (args[i] == "--size" && i + 2 < args.size()) {
            if (!ParseCount(args[i + 1], 16384, options.width) || !ParseCount(args[i + 2], 16384, options.height) ||
                options.width < 1 || options.height < 1)
                return Usage();
            i += 2;
        } else {
            return Usage();
        }
    }
    if (!scriptPath.empty()) {
        if (!LoadScript(scriptPath, nullptr, options.script)) return 1;
        options.hasScript = true;
    }
    return Zephron::RunViewerWindow(options);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    std::string command = args.front();
    args.erase(args.begin());
    if (command == "run") return Run(args);
#ifdef ZEPHRON_WITH_DESKTOP
    if (command == "shot") return Shot(args);
    if (command == "view") return View(args);
#endif
    if (command == "help" || command == "--help" || command == "-h") {
        PrintUsage(std::cout);
        return 0;
    }
    return Usage();
}
