// The zephron command line as a user meets it: help for every command, usage errors
// that say what was wrong, scripts refused with a clear message.
#include <gtest/gtest.h>

#include <sys/stat.h>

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

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Runs zephron with the arguments in the test directory; standard output and error
// apart (standard output into `stdoutTo` when given).
Result Zephron(const std::string& args, const std::string& stdoutTo = "") {
    const fs::path out = Dir() / "out.txt", err = Dir() / "err.txt";
    const std::string command = "cd " + Dir().string() + " && " + std::string(ZEPHRON_EXE) + " " + args + " >" +
                                (stdoutTo.empty() ? out.string() : stdoutTo) + " 2>" + err.string() + " </dev/null";
    std::ofstream(out).close();
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(out), Read(err)};
}

TEST(CommandLineTest, HelpForEveryCommand) {
    for (const char* command : {"run", "shot", "view", "avatar", "messages", "help"}) {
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
    // Files that are no regular files are refused at once, and so is a script longer
    // than 64 MB (a sparse file here), before a byte of it is read.
    ASSERT_EQ(::mkfifo((Dir() / "pipe").c_str(), 0600), 0);
    std::ofstream(Dir() / "huge.txt").close();
    fs::resize_file(Dir() / "huge.txt", (std::uintmax_t{64} << 20) + 1);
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
        {"run /dev/zero", 1, "zephron run: /dev/zero is a character device, not a script"},
        {"shot /dev/zero", 1, "zephron shot: /dev/zero is a character device, not a script"},
        {"run pipe", 1, "zephron run: pipe is a named pipe, not a script"},
        {"view --script pipe", 1, "zephron view: pipe is a named pipe, not a script"},
        {"run huge.txt", 1,
         "zephron run: the script huge.txt is too long (67108865 bytes); a script may have at most 67108864 bytes (64 MB)"},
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
        {"run ok.txt --avatar", 2, "--avatar needs a glTF file (.glb or .gltf), or two: MALE,FEMALE"},
        {"run ok.txt --avatar a.glb,", 2, "--avatar needs a glTF file (.glb or .gltf), or two: MALE,FEMALE"},
        {"avatar", 2, "say what to do: export"},
        {"avatar import", 2, "no action 'import'"},
        {"avatar export --out a.glb", 2, "give --gender male or female"},
        {"avatar export --gender other --out a.glb", 2, "--gender takes male or female, not 'other'"},
        {"avatar export --gender male", 2, "give --out FILE.glb or FILE.gltf"},
        {"avatar export --gender male --out a.obj", 2, "--out names a .glb or .gltf file, not 'a.obj'"},
        {"avatar export --gender male --out folder/a.glb/x.glb", 1, "cannot write folder/a.glb/x.glb"},
        {"help fly", 2, "no command 'fly'"},
    };
    for (const Case& c : cases) {
        const Result r = Zephron(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args << "\n" << r.out;
        if (c.status == 2 && !c.args.empty() && c.args != "fly") {
            EXPECT_NE(r.err.find("usage: zephron "), std::string::npos) << c.args << "\n" << r.err;
        }
    }
}

// Writes that fail say why and end with a non-zero status; what cannot be written is
// found before anything runs where it can be: the window's log, the pictures' names.
TEST(CommandLineTest, WriteFailuresSayWhyAndFail) {
    std::ofstream(Dir() / "ok.txt") << "frames 1\n";
    std::ofstream(Dir() / "twice.txt") << "frames 1\nshot heart\nframes 1\nshot heart\n";
    std::ofstream(Dir() / "long.txt") << "shot " << std::string(252, 'n') << "\n";
    std::ofstream(Dir() / "full.txt") << "screen 90 160\nframes 1\nshot full\nframes 1\nshot fine\n";
    ASSERT_EQ(::mkfifo((Dir() / "log-pipe").c_str(), 0600), 0);
    fs::create_directories(Dir() / "pictures");
    fs::create_symlink("/dev/full", Dir() / "pictures" / "full.png");
    struct Case {
        std::string args;
        std::string stdoutTo;
        int status;
        std::string said;  // on standard error
    };
    const std::vector<Case> cases = {
        {"run ok.txt", "/dev/full", 1, "zephron run: cannot write the transcript to standard output: No space left on device"},
        {"view --log missing/dir/log.txt", "", 1,
         "zephron view: cannot write the host log to missing/dir/log.txt: No such file or directory"},
        {"view --log log-pipe", "", 1, "zephron view: cannot write the host log to log-pipe: a named pipe that nobody reads"},
        {"run twice.txt", "", 1,
         "script line 4: the shot name heart is taken by line 2: each picture needs a name of its own"},
        {"shot twice.txt", "", 1, "script line 4: the shot name heart is taken by line 2"},
        {"run long.txt", "", 1, "script line 1: a shot name may have at most 251 characters, not 252"},
    };
    for (const Case& c : cases) {
        const Result r = Zephron(c.args, c.stdoutTo);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.args << "\n" << r.err;
    }
    // The picture that could not be written says why; the next one is written.
    const Result r = Zephron("shot full.txt --out pictures --samples 0 --format text");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("zephron: 1 picture(s) could not be written"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("shot full failed: cannot write pictures/full.png: No space left on device"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("wrote pictures/fine.png"), std::string::npos) << r.out;
}

// A binary file as a script: one short line that names the line, no raw control bytes.
// (The first megabyte of the program: a sanitizer build of it passes the bound of a script.)
// The export writes the built-in avatar; --avatar reads it back, and a file that cannot
// be used is one error line in the transcript, the run going on with the built-in avatar.
TEST(CommandLineTest, TheAvatarExportReadsBackAndABadAvatarFileIsOneLine) {
    const Result exported = Zephron("avatar export --gender female --out female.gltf");
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "wrote female.bin\nwrote female.gltf\n");
    WriteText(Dir() / "one.txt", "frames 3\n");
    const Result played = Zephron("run one.txt --avatar female.gltf,female.gltf --format text");
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.out.find("lacks 1 structures of the male avatar, shown without them: Prostate"), std::string::npos)
        << played.out;
    WriteText(Dir() / "bad.glb", "glTF");
    const Result bad = Zephron("run one.txt --avatar bad.glb --format text");
    EXPECT_EQ(bad.status, 0);
    EXPECT_NE(bad.out.find("[0] error The avatar file bad.glb cannot be used (the file is cut short (no whole GLB "
                           "header)); the built-in male avatar is shown"),
              std::string::npos)
        << bad.out;
    EXPECT_NE(bad.out.find("host 1 (no parameters)"), std::string::npos);
}

TEST(CommandLineTest, ABinaryScriptIsQuotedBriefly) {
    {
        std::ifstream in(ZEPHRON_EXE, std::ios::binary);
        std::string head(1 << 20, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<std::size_t>(in.gcount()));
        std::ofstream(Dir() / "binary", std::ios::binary) << head;
    }
    const Result r = Zephron("run binary");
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
