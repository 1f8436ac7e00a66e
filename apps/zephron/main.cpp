// The zephron command line: run scripts headless, take pictures, open the window.
#include <fmt/format.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"

namespace {

int Usage() {
    std::cerr << "usage:\n"
                 "  zephron run SCRIPT|--demo [--format json|text]   play a host session headless\n";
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

int Run(const std::vector<std::string>& args) {
    std::string scriptPath;
    Zephron::RunOptions options;
    bool demo = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format" && i + 1 < args.size()) {
            std::string f = args[++i];
            if (f == "json") options.format = Zephron::OutputFormat::Json;
            else if (f == "text") options.format = Zephron::OutputFormat::Text;
            else return Usage();
        } else if (args[i] == "--demo") {
            demo = true;
        } else if (scriptPath.empty() && args[i].rfind("--", 0) != 0) {
            scriptPath = args[i];
        } else {
            return Usage();
        }
    }
    std::string source;
    if (demo) {
        source = Zephron::DemoScript();
    } else {
        if (scriptPath.empty()) return Usage();
        if (!ReadFile(scriptPath, source)) {
            std::cerr << fmt::format("zephron: cannot read the script {}\n", scriptPath);
            return 1;
        }
    }
    std::vector<Zephron::ScriptLine> script;
    try {
        script = Zephron::ParseScript(source);
    } catch (const Zephron::ScriptError& e) {
        std::cerr << fmt::format("zephron: {}: {}\n", demo ? "demo" : scriptPath, e.what());
        return 1;
    }
    Zephron::ScriptRunner runner(std::cout, options);
    runner.Play(script);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    std::string command = args.front();
    args.erase(args.begin());
    if (command == "run") return Run(args);
    return Usage();
}
