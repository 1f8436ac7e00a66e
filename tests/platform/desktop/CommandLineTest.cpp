// The zephron command line as a user meets it: help for every command, usage errors
// that say what was wrong, scripts refused with a clear message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status = -1;
    std::string out, err;
};

// The running test's own directory (the cases run as processes side by side).
fs::path Dir() {
    static const fs::path dir = [] {
        fs::path d = fs::path(ZEPHRON_BINARY_DIR) / "test-command-line" /
                     ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(d);
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs zephron with the arguments in the test directory; standard output and error apart.
Result Zephron(const std::string& args) {
    const fs::path out = Dir() / "out.txt", err = Dir() / "err.txt";
    const std::string command = "cd " + Dir().string() + " && " + std::string(ZEPHRON_EXE) + " " + args + " >" +
                                out.string() + " 2>" + err.string() + " </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(out), Read(err)};
}

TEST(CommandLineTest, HelpForEveryCommand) {
    for (const char* command : {"run", "shot", "view", "messages", "help"}) {
        for (const std::string flag : {" --help", " -h"}) {
            const Result r = Zephron(command + flag);
            EXPECT_EQ(r.status, 0) << command << flag << "\n" << r.err;
            EXPECT_EQ(r.out.rfind(std::string("usage: zephron ") + command, 0), 0u) << r.out;
        }
    }
    // The overview lists the commands, every script line and the messages with names.
    const Result help = Zephron("help");
    EXPECT_EQ(help.status, 0);
    for (const char* part : {"  zephron run ", "  zephron shot ", "  zephron view ", "  send ID [TEXT]", "  tap X Y",
                             "  inspect material NAME PARAM", "110 NATIVE_ZOOM_TO_OBJECT", "10 ZEPHRON_ZOOM_RESPONSE",
                             "125 NATIVE_REQUEST_ZOOM_TUTORIAL", "2 more frames run"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    const Result messages = Zephron("messages");
    EXPECT_EQ(messages.status, 0);
    EXPECT_NE(messages.out.find("119 NATIVE_REQUEST_ZEPHRON_RESET"), std::string::npos) << messages.out;
}

// The command names the version of the VERSION file, as the web package does.
TEST(CommandLineTest, VersionComesFromTheVersionFile) {
    std::string version = Read(fs::path(ZEPHRON_SOURCE_DIR) / "VERSION");
    version = version.substr(0, version.find('\n'));
    ASSERT_FALSE(version.empty());
    const Result r = Zephron("--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "zephron " + version + "\n");
}

TEST(CommandLineTest, UsageErrorsSayWhatWasWrong) {
    std::ofstream(Dir() / "ok.txt") << "frames 1\n";
    std::ofstream(Dir() / "long.txt") << "frames 99999999\n";
    fs::create_directories(Dir() / "folder");
    struct Case {
        std::string args;
        int status;
        std::string said;  // on standard error
    };
    const std::vector<Case> cases = {
        {"", 2, "'zephron help' lists the commands"},
        {"fly", 2, "no command 'fly'"},
        {"run", 2, "give a script file or --demo"},
        {"run missing.txt --demo", 2, "give a script or --demo, not both"},
        {"shot --demo ok.txt", 2, "give a script or --demo, not both"},
        {"run folder", 1, "folder is a directory, not a script"},
        {"run missing.txt", 1, "cannot read the script missing.txt: No such file or directory"},
        {"run ok.txt ok.txt", 2, "one script only"},
        {"run ok.txt --format yaml", 2, "--format takes json or text, not 'yaml'"},
        {"run ok.txt --format", 2, "--format needs json or text"},
        {"run ok.txt --fast", 2, "unknown option '--fast'"},
        {"messages --format yaml", 2, "--format takes markdown, json or text, not 'yaml'"},
        {"messages --format", 2, "--format needs markdown, json or text"},
        {"run long.txt", 1, "expected 'frames N' with N from 0 to 10000000"},
        {"shot --demo --samples 99", 2, "--samples takes a whole number from 0 to 16, not '99'"},
        {"shot --demo --out", 2, "--out needs a directory"},
        {"view --size 0 10", 2, "--size takes a width and a height, whole numbers from 1 to 16384"},
        {"view --exit", 2, "--exit needs --script"},
        {"messages now", 2, "unknown option 'now'"},
        {"help fly", 2, "no command 'fly'"},
    };
    for (const Case& c : cases) {
        const Result r = Zephron(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args << "\n" << r.out;
        if (c.status == 2 && !c.args.empty() && c.args != "fly")
            EXPECT_NE(r.err.find("usage: zephron "), std::string::npos) << c.args << "\n" << r.err;
    }
}

// A binary file as a script: one short line that names the line, no raw control bytes.
TEST(CommandLineTest, ABinaryScriptIsQuotedBriefly) {
    const Result r = Zephron("run " + std::string(ZEPHRON_EXE));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("script line 1: unknown command"), std::string::npos) << r.err;
    EXPECT_LT(r.err.size(), 400u) << r.err;
    for (char c : r.err) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
    EXPECT_NE(r.err.find("\\x7F"), std::string::npos) << r.err;
}

// A message on the script's last line reaches the viewer, and its answer is printed.
TEST(CommandLineTest, ALastLineSendIsDeliveredAndAnswered) {
    std::ofstream(Dir() / "send.txt") << "send 123";
    const Result r = Zephron("run send.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(R"("id":19,"kind":"host","param":"60;0;0")"), std::string::npos) << r.out;
}

}  // namespace
