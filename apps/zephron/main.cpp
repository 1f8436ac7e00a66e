// The zephron command line: run scripts headless, take pictures, open the window.
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "host/MessageCatalogue.h"
#include "host/MessageReference.h"
#include "platform/headless/Script.h"
#include "platform/headless/ScriptPlayer.h"
#include "platform/headless/ScriptRunner.h"
#include "platform/headless/TranscriptCompare.h"
#include "scenes/avatar/AvatarExport.h"
#include "scenes/avatar/AvatarSource.h"

#ifdef ZEPHRON_WITH_DESKTOP
#include "platform/desktop/ShotCommand.h"
#include "platform/desktop/ViewerWindow.h"
#endif

namespace {

using Args = std::vector<std::string>;

// One row of the table behind main's dispatch, the help texts and the usage errors. The text
// pointers refer to string literals, so a row owns nothing.
struct Command {
    const char* name;
    const char* synopsis;  // what follows `zephron NAME`
    const char* summary;
    const char* details;   // the options, for `zephron NAME --help`
    // Gets the words after the command name; main returns its result as the process's exit status.
    // The commands here use 2 for a usage error and 1 for work that failed, while view hands on
    // what the window returns.
    int (*run)(const Args& args);
};

// Declared ahead of its definition because the two need each other: the table holds the addresses
// of the command functions, and those reach back into the table through UsageError and Find.
const std::vector<Command>& Commands();

// For names written in the code only, such as UsageError's "run". A name typed by the user is
// matched in main and Help instead, where a miss gets a message.
const Command& Find(const char* name) {
    for (const Command& c : Commands())
        if (std::strcmp(c.name, name) == 0) return c;
    // Reached when a command's row is renamed or removed while its function still passes the old
    // name to UsageError.
    std::abort();
}

// A usage error: what was wrong, the command's usage line and where to read more.
int UsageError(const char* command, const std::string& what) {
    const Command& c = Find(command);
    std::cerr << fmt::format("zephron {}: {}\nusage: zephron {} {}\n'zephron {} --help' says more.\n", command, what,
                             c.name, c.synopsis, c.name);
    // Positive on purpose: the option loops stop on a status above 0, go on at 0 and read -1 as
    // "not a shared option".
    return 2;
}

// main asks this before the command parses its arguments, and the position does not matter: `run
// --record --help` prints help instead of recording into a file named --help.
bool WantsHelp(const Args& args) {
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

void PrintCommandHelp(const Command& c) {
    // No newline is added after the details, so a details text has to end with its own.
    std::cout << fmt::format("usage: zephron {} {}\n\n{}\n\n{}", c.name, c.synopsis, c.summary, c.details);
}

// The longest script file read.
constexpr std::size_t MAX_SCRIPT_BYTES = std::size_t{64} << 20;

// What a file that is no regular file is, for the message that refuses it.
const char* KindOfFile(mode_t mode) {
    // The wording completes the sentence "PATH is ..., not a script", which is why the article is
    // part of each text.
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

// Reads a script file into one buffer of its size; false with a message on stderr.
// Only a regular file of at most MAX_SCRIPT_BYTES is read: a device or a pipe could
// give endless text, or none and never end (it is opened without waiting for a writer).
bool ReadScriptFile(const char* command, const std::string& path, std::string& out) {
    // O_NONBLOCK matters for the open alone. Reads happen only after the regular file test below,
    // and there it does not make them fail with EAGAIN, so the read loop needs no case for that.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::cerr << fmt::format("zephron {}: cannot read the script {}: {}\n", command, path, std::strerror(errno));
        return false;
    }
    // Closes the descriptor on each return below, and also when growing the buffer throws. It is
    // made after the check of fd, so it never holds -1.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks about the open descriptor, not the path: the kind and size then belong to the very file
    // being read, even if the path is made to name another one meanwhile.
    if (::fstat(fd, &info) != 0) {
        std::cerr << fmt::format("zephron {}: cannot read the script {}: {}\n", command, path, std::strerror(errno));
        return false;
    }
    // Has to come before st_size is used, since for a pipe or a device that field does not give
    // the length of the text.
    if (!S_ISREG(info.st_mode)) {
        std::cerr << fmt::format("zephron {}: {} is {}, not a script\n", command, path, KindOfFile(info.st_mode));
        return false;
    }
    // Prints the refusal and returns false, so a caller can return its result directly. atLeast is
    // for a file that passed the bound while being read: its full length is not known then, and
    // the message says "more than 67108864 bytes".
    const auto tooLong = [&](std::uint64_t bytes, bool atLeast) {
        std::cerr << fmt::format("zephron {}: the script {} is too long ({}{} bytes); a script may have at most {} "
                                 "bytes (64 MB)\n",
                                 command, path, atLeast ? "more than " : "", bytes, MAX_SCRIPT_BYTES);
        return false;
    };
    // Refuses by the stated size before memory is taken for it. The reading loop checks again,
    // because the stated size may be too small.
    if (static_cast<std::uint64_t>(info.st_size) > MAX_SCRIPT_BYTES)
        return tooLong(static_cast<std::uint64_t>(info.st_size), false);
    // Read into the string itself; a file that says it is empty (such as those of
    // /proc) or grows meanwhile is read on, up to the bound.
    out.clear();
    // The spare byte lets the end of the file show without growing the buffer. For 100 bytes the
    // buffer is 101: the first read can fill 100, the next has one byte of room, returns 0 and
    // ends the loop.
    out.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t size = 0;
    for (;;) {
        // Growing before the read also keeps the count passed to read above zero; a read of zero
        // bytes would return 0 and look like the end of the file.
        if (size == out.size()) {
            if (size > MAX_SCRIPT_BYTES) return tooLong(MAX_SCRIPT_BYTES, true);
            // Doubles, with a floor of 4096 and a ceiling one byte above the bound. A /proc file
            // of stated size 0 starts with 1 byte, then gets 4096, then 8192. The extra byte at
            // the ceiling tells a file of exactly the bound, which is accepted, from a longer one.
            // Up to the bound the new size is larger than the old, so the loop makes progress.
            out.resize(std::min(std::max<std::size_t>(size * 2, 4096), MAX_SCRIPT_BYTES + 1));
        }
        const ssize_t n = ::read(fd, out.data() + size, out.size() - size);
        if (n < 0) {
            // A signal arrived before a byte was read, so the same read is repeated at the same
            // place.
            if (errno == EINTR) continue;
            std::cerr << fmt::format("zephron {}: cannot read the script {}: {}\n", command, path, std::strerror(errno));
            return false;
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    if (size > MAX_SCRIPT_BYTES) return tooLong(MAX_SCRIPT_BYTES, true);
    // Cuts off the unused tail, which resize had filled with zero bytes; otherwise the parser
    // would get them as part of the script.
    out.resize(size);
    return true;
}

// Reads and parses a script (or the given built-in one); false with a message on stderr.
bool LoadScript(const char* command, const std::string& path, const std::string* builtin,
                Zephron::Script& script) {
    // A copy of its own even for a built-in script, because Parse is given the text by move and
    // the built-in one must stay whole.
    std::string source;
    if (builtin)
        source = *builtin;
    else if (!ReadScriptFile(command, path, source))
        return false;
    try {
        // The assignment happens only when Parse returns, so after a ScriptError the caller's
        // script is as it was. Other exceptions are not caught here.
        script = Zephron::Script::Parse(std::move(source));
    } catch (const Zephron::ScriptError& e) {
        // With a built-in script the path is empty, so the message names the demo instead.
        std::cerr << fmt::format("zephron {}: {}: {}\n", command, builtin ? "the demo" : path, e.what());
        return false;
    }
    return true;
}

// A whole number from `least` to `most`.
bool ParseCount(const std::string& text, int least, int most, int& value) {
    char* end = nullptr;
    // strtol reports an overflow through errno but does not reset it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    const long n = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test: strtol gives 0 for it and leaves end at the terminator,
    // which would pass as a number. "12x" fails because end stops at the x, and "17" fails for a
    // range of 0 to 16. The range is checked on the long, so the cast below loses nothing, and
    // value is untouched on failure.
    if (text.empty() || *end != '\0' || errno != 0 || n < least || n > most) return false;
    value = static_cast<int>(n);
    return true;
}

// Reads the options a command shares: a script or --demo, --format. Returns false
// with the usage error's status in `status` when something is wrong.
struct Session {
    // Empty means that no script was named yet. SessionOption uses this to notice a second one,
    // and CheckSession to notice that there is none.
    std::string scriptPath;
    bool demo = false;
    Zephron::OutputFormat format = Zephron::OutputFormat::Json;
    Zephron::AvatarSource::Files avatar;
};

// --avatar FILE[,FILE_FEMALE]: 0 when taken, otherwise a usage error's status.
int AvatarOption(const char* command, const Args& args, std::size_t& i, Zephron::AvatarSource::Files& files) {
    // The bound is tested first, so args[i + 1] is read only when it exists. i moves only once the
    // value is accepted, and it then stands on the value, so the caller's own ++i goes on to the
    // next option.
    if (i + 1 >= args.size() || !Zephron::AvatarSource::ParseFiles(args[i + 1], files))
        return UsageError(command, "--avatar needs a glTF file (.glb or .gltf), or two: MALE,FEMALE");
    ++i;
    return 0;
}

// Takes a shared option at args[i] (advancing i past its value); -1 when it is none
// of them, 0 when taken, otherwise a usage error's status.
int SessionOption(const char* command, const Args& args, std::size_t& i, Session& s) {
    // Refers to the element, not to the index, so it still names the option after i has moved on
    // to the value.
    const std::string& a = args[i];
    if (a == "--format") {
        if (i + 1 >= args.size()) return UsageError(command, "--format needs json or text");
        // A repeated --format replaces the earlier one.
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
    // rfind with position 0 compares at the start only, so this asks whether the word does not
    // begin with a dash. Such a word is the script. An empty one arriving first leaves scriptPath
    // empty, so CheckSession treats it as no script given.
    if (a.rfind("-", 0) != 0) {
        if (!s.scriptPath.empty()) return UsageError(command, fmt::format("one script only ('{}' and '{}')", s.scriptPath, a));
        s.scriptPath = a;
        return 0;
    }
    // The caller tries its own options next and reports an unknown one itself, since only it knows
    // its full set.
    return -1;
}

// Exactly one source must be given. This can be judged only after the whole option loop, because
// the script and --demo may come in either order.
int CheckSession(const char* command, const Session& s) {
    if (s.demo && !s.scriptPath.empty())
        return UsageError(command, fmt::format("give a script or --demo, not both (got '{}' and --demo)", s.scriptPath));
    if (!s.demo && s.scriptPath.empty()) return UsageError(command, "give a script file or --demo");
    return 0;
}

// Null when standard error is redirected to a file or a pipe, which is how progress lines are kept
// to a terminal. The stream is not owned by whoever gets the pointer.
std::ostream* ProgressStream() { return isatty(STDERR_FILENO) ? &std::cerr : nullptr; }

// The command's exit status once its transcript is out: a transcript that could not be
// written (a full disk, a closed pipe) is a failure, with the system's reason.
int Finish(const char* command, int status) {
    std::cout.flush();
    // A stream that failed stays failed, so this also catches a write that went wrong long before
    // the flush. The status passed in is returned only when the output got through.
    if (std::cout && std::fflush(stdout) == 0) return status;
    // Copied at once, because formatting and writing the message may change errno. When it is 0
    // there is no system reason to quote and a general text is used.
    const int reason = errno;
    std::cerr << fmt::format("zephron {}: cannot write the transcript to standard output: {}\n", command,
                             reason ? std::strerror(reason) : "a write failed");
    return 1;
}

// Checks the options first, then reads the script and the expected transcript, and only then
// plays, so a mistyped option or an unreadable file stops the command before the session starts.
int Run(const Args& args) {
    Session s;
    std::string recordPath, expectPath;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Shared options go first: above 0 is an error to return, 0 means taken with i on its last
        // word, and -1 falls through to this command's own options.
        const int taken = SessionOption("run", args, i, s);
        if (taken > 0) return taken;
        if (taken == 0) continue;
        if (args[i] == "--record") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return UsageError("run", "--record needs a file");
            recordPath = args[++i];
        } else if (args[i] == "--expect") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return UsageError("run", "--expect needs a transcript file");
            expectPath = args[++i];
        } else {
            return UsageError("run", fmt::format("unknown option '{}'", args[i]));
        }
    }
    // Checked after the loop, since --format may follow --expect on the command line.
    if (!expectPath.empty() && s.format != Zephron::OutputFormat::Json)
        return UsageError("run", "--expect compares JSON transcripts: leave out --format text");
    if (int bad = CheckSession("run", s)) return bad;
    Zephron::Script script;
    // Either the path or the built-in script is in use, never both: CheckSession has just made
    // sure of that.
    if (!LoadScript("run", s.scriptPath, s.demo ? &Zephron::DemoScript() : nullptr, script)) return 1;
    std::string expected;
    // The transcript goes through the same reader as a script, so it too must be a regular file of
    // at most MAX_SCRIPT_BYTES.
    if (!expectPath.empty() && !ReadScriptFile("run", expectPath, expected)) return 1;
    Zephron::RunOptions options;
    options.format = s.format;
    options.progress = ProgressStream();
    options.avatar = s.avatar;
    // With --expect the transcript is collected here instead of being printed, so standard output
    // carries only the verdict.
    std::ostringstream replayed;
    {
        // The enclosing block ends the runner before the collected text is read or standard output
        // is flushed, so whatever it might still write while being destroyed is not missed.
        Zephron::ScriptRunner runner(expectPath.empty() ? std::cout : replayed, options);
        // Recording is set up before Play, so a file that cannot be recorded into stops the
        // command before the session is played. Without --record the name is empty and RecordTo is
        // not called.
        if (std::string error; !recordPath.empty() && !runner.RecordTo(recordPath, error)) {
            std::cerr << fmt::format("zephron run: cannot record into {}: {}\n", recordPath, error);
            return 1;
        }
        runner.Play(std::move(script));
    }
    if (expectPath.empty()) return Finish("run", 0);
    const Zephron::TranscriptComparison c = Zephron::CompareTranscripts(expected, replayed.str());
    // Comes before the test for a difference: a comparison that failed may have no difference to
    // show and would otherwise be reported as a match.
    if (!c.error.empty()) {
        std::cerr << fmt::format("zephron run: {}\n", c.error);
        return 1;
    }
    if (!c.difference) {
        std::cout << fmt::format("The replay matches {}: {} lines.\n", expectPath, c.lines);
        return Finish("run", 0);
    }
    const Zephron::TranscriptDifference& d = *c.difference;
    // An empty side is shown as "(nothing)", so a line that only one transcript has stands out.
    std::cout << fmt::format("The replay differs from {} first at frame {}.\n  saved:    {}\n  replayed: {}\n",
                             expectPath, d.frame, d.expected.empty() ? "(nothing)" : d.expected,
                             d.replayed.empty() ? "(nothing)" : d.replayed);
    // Finish is not needed here, as a failed write would give the same status 1.
    return 1;
}

// One message a line; a long parameter form puts the summary on a line of its own.
void PrintMessage(const Zephron::MessageInfo& m) {
    // 20 is the width of the parameter column, and padding does not shorten a longer text.
    // Parameters start at column 45 (2 + 3 + 1 + 38 + 1), so the long form indents its summary by
    // 45 to put it right below them. In the short form the summary starts at 45 + 20 + 1 = 66.
    if (std::string_view(m.parameters).size() <= 20)
        std::cout << fmt::format("  {:>3} {:<38} {:<20} {}\n", m.id, m.name, m.parameters, m.summary);
    else
        std::cout << fmt::format("  {:>3} {:<38} {}\n{:<45}{}\n", m.id, m.name, m.parameters, "", m.summary);
}

// The messages in both directions, one line each.
void PrintMessageList() {
    std::cout << "Messages a host sends the viewer (send ID PARAMETERS):\n";
    for (const Zephron::MessageInfo& m : Zephron::MessagesToViewer()) PrintMessage(m);
    std::cout << "\nMessages the viewer sends the host (\"kind\":\"host\" lines):\n";
    for (const Zephron::MessageInfo& m : Zephron::MessagesToHost()) PrintMessage(m);
    std::cout << "\n'zephron messages' adds the value tables, replies and error lines.\n";
}

// zephron avatar export --gender male|female --out FILE.glb|FILE.gltf
int Avatar(const Args& args) {
    // The emptiness test guards both calls of front(). The action has to be the first word, so the
    // option loop starts at 1.
    if (args.empty() || args.front() != "export")
        return UsageError("avatar", args.empty() ? "say what to do: export" : fmt::format("no action '{}'", args.front()));
    std::string gender, out;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--gender" || a == "--out") {
            // The conditional yields the string variable itself, so one assignment serves both
            // options. Empty values are refused, which lets an empty gender or out mean "not
            // given" further down.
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
    // The strict comparison demands at least one character before the ending: "a.glb" passes (5 >
    // 4), ".glb" alone does not. Case counts, so "A.GLB" is refused.
    const auto ends = [&](const char* end) {
        const std::size_t n = std::strlen(end);
        return out.size() > n && out.compare(out.size() - n, n, end) == 0;
    };
    if (!ends(".glb") && !ends(".gltf"))
        return UsageError("avatar", fmt::format("--out names a .glb or .gltf file, not '{}'", out));
    std::vector<std::string> written;
    std::string error;
    // The check above left two possible values, so whatever is not female is male here.
    const auto which = gender == "female" ? Zephron::AvatarGender::Female : Zephron::AvatarGender::Male;
    if (!Zephron::ExportAvatar(which, out, written, error)) {
        std::cerr << fmt::format("zephron avatar: {}\n", error);
        return 1;
    }
    // Prints the list the export filled in, not the --out value, since a .gltf comes with a .bin
    // file beside it.
    for (const std::string& path : written) std::cout << fmt::format("wrote {}\n", path);
    return 0;
}

// --format is the one option taken, and a repeated one replaces the earlier. Nothing is printed
// until the whole line has been accepted.
int Messages(const Args& args) {
    Zephron::ReferenceFormat format = Zephron::ReferenceFormat::Text;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--format") return UsageError("messages", fmt::format("unknown option '{}'", args[i]));
        if (i + 1 >= args.size()) return UsageError("messages", "--format needs markdown, json or text");
        const std::string& f = args[++i];
        if (f == "markdown") format = Zephron::ReferenceFormat::Markdown;
        else if (f == "json") format = Zephron::ReferenceFormat::Json;
        else if (f == "text") format = Zephron::ReferenceFormat::Text;
        else return UsageError("messages", fmt::format("--format takes markdown, json or text, not '{}'", f));
    }
    std::cout << Zephron::WriteMessageReference(format);
    return 0;
}

// Put together from the command table, ScriptSyntax, SETTLE_FRAMES and the message catalogue, so a
// change in one of them shows up in the help without an edit here.
void PrintOverview() {
    std::cout << "usage: zephron COMMAND [OPTIONS]   ('zephron COMMAND --help' for one command)\n"
                 "       zephron --version\n\ncommands:\n";
    for (const Command& c : Commands()) std::cout << fmt::format("  zephron {} {}\n      {}\n", c.name, c.synopsis, c.summary);
    std::cout << "\nScript lines ('#' starts a comment):\n" << Zephron::ScriptSyntax();
    std::cout << fmt::format(
        "\nAfter the last line, {} more frames run when the last lines handed the viewer\n"
        "host calls, touches or a scene load, so they are delivered and answered.\n\n",
        Zephron::ScriptPlayer::SETTLE_FRAMES);
    PrintMessageList();
}

// Serves both `zephron help` and `zephron --help`, for which main passes no arguments. Only the
// first argument is looked at.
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
// Follows the steps of Run, with the picture session as its demo and PlayForPictures in place of
// the runner.
int Shot(const Args& args) {
    Session s;
    Zephron::ShotOptions options;
    std::string recordPath;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const int taken = SessionOption("shot", args, i, s);
        if (taken > 0) return taken;
        if (taken == 0) continue;
        if (args[i] == "--out") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return UsageError("shot", "--out needs a directory");
            options.outDirectory = args[++i];
        } else if (args[i] == "--record") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return UsageError("shot", "--record needs a file");
            recordPath = args[++i];
        } else if (args[i] == "--samples") {
            if (i + 1 >= args.size()) return UsageError("shot", "--samples needs a number from 0 to 16");
            // The index moves while the arguments of ParseCount are evaluated, so args[i] in the
            // message below is already the value, not the option.
            if (!ParseCount(args[++i], 0, 16, options.samples))
                return UsageError("shot", fmt::format("--samples takes a whole number from 0 to 16, not '{}'", args[i]));
        } else {
            return UsageError("shot", fmt::format("unknown option '{}'", args[i]));
        }
    }
    if (int bad = CheckSession("shot", s)) return bad;
    Zephron::Script script;
    if (!LoadScript("shot", s.scriptPath, s.demo ? &Zephron::PictureDemoScript() : nullptr, script)) return 1;
    options.format = s.format;
    options.progress = ProgressStream();
    options.avatar = s.avatar;
    // The session is played in full before Finish flushes. Its status is kept unless the output
    // failed, which turns it into 1.
    return Finish("shot", Zephron::PlayForPictures(std::move(script), options, std::cout, std::cerr, recordPath));
}

// Does not use SessionOption, because a script is optional here and is named by --script. A bare
// word is therefore an unknown option, and --demo and --format are not accepted.
int View(const Args& args) {
    Zephron::ViewOptions options;
    std::string scriptPath;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Worked out before a branch moves i, so it speaks of the word right after the option.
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
        } else if (a == "--record") {
            if (!hasValue || args[i + 1].empty()) return UsageError("view", "--record needs a file");
            options.recordFile = args[++i];
        } else if (a == "--transcript") {
            if (!hasValue || args[i + 1].empty()) return UsageError("view", "--transcript needs a file");
            options.transcriptFile = args[++i];
        } else if (a == "--places") {
            if (!hasValue || args[i + 1].empty()) return UsageError("view", "--places needs a file");
            options.placesFile = args[++i];
        } else if (a == "--exit") {
            options.exitWhenDone = true;
        } else if (a == "--no-panel") {
            options.panel = false;
        } else if (a == "--avatar") {
            if (int bad = AvatarOption("view", args, i, options.avatar)) return bad;
        } else if (a == "--size") {
            // The one option with two values. The bound is tested first and stops the rest when it
            // fails. For --size 540 960 at i = 0, i becomes 2 and the loop's own step leads to 3.
            if (i + 2 >= args.size() || !ParseCount(args[i + 1], 1, 16384, options.width) ||
                !ParseCount(args[i + 2], 1, 16384, options.height))
                return UsageError("view", "--size takes a width and a height, whole numbers from 1 to 16384");
            i += 2;
        } else {
            return UsageError("view", fmt::format("unknown option '{}'", a));
        }
    }
    // Waits for the end of the loop because --exit may stand before --script.
    if (options.exitWhenDone && scriptPath.empty()) return UsageError("view", "--exit needs --script");
    // A log written to a pipe whose reader has gone is a failed write, told as such, not the end of the process.
    std::signal(SIGPIPE, SIG_IGN);
    if (!scriptPath.empty()) {
        // Loaded before the window opens, so a script with an error ends the command with its
        // message and status 1. hasScript is set only after this succeeded.
        if (!LoadScript("view", scriptPath, nullptr, options.script)) return 1;
        options.hasScript = true;
    }
    return Zephron::RunViewerWindow(options);
}
#endif

// A macro, not a constant, because neighbouring string literals are joined by the compiler and a
// variable could not be put between them. It ends with a newline, so the text after it starts on a
// new line.
#define AVATAR_HELP                                                                                  \
    "  --avatar FILE  the avatar from a glTF 2.0 file (.glb, or .gltf with its buffers beside it)\n"      \
    "                 for both avatars; FILE,FILE_FEMALE: one for each. Nodes are matched to\n"        \
    "                 structures by name ('zephron avatar export' writes one); structures the\n"     \
    "                 file lacks are left out, a file that cannot be used is refused with an\n"      \
    "                 error line and the built-in avatar is shown\n"

// Built on the first call and kept until the process ends, so references from Find stay valid. The
// order of the rows is the order in the overview. The shot and view rows exist only with
// ZEPHRON_WITH_DESKTOP; without it main answers that there is no such command.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"run", "SCRIPT|--demo [--format json|text] [--record FILE] [--expect TRANSCRIPT] [--avatar FILE[,FILE_FEMALE]]",
         "Plays a host session headless and prints what happens.",
         "  SCRIPT         a script of host messages and touches ('zephron help' lists its lines)\n"
         "  --demo         the built-in demo host session instead\n"
         "  --format F     json (default): one JSON object per line for every message the viewer\n"
         "                 sends the host, every log line and every inspect answer; text: the same for people\n"
         "  --record FILE  records the session into FILE as a script that replays it, frame for frame\n"
         "  --expect T     compares the transcript with T (JSON lines saved from the recorded session):\n"
         "                 prints the first frame where messages or log lines differ (exit status 1)\n"
         "                 or that they match\n"
         AVATAR_HELP
         "On a terminal a progress line goes to standard error during long sessions.\n",
         Run},
#ifdef ZEPHRON_WITH_DESKTOP
        {"shot", "SCRIPT|--demo [--out DIR] [--format json|text] [--samples N] [--record FILE] [--avatar FILE[,FILE_FEMALE]]",
         "Plays a host session offscreen and writes DIR/NAME.png for each 'shot NAME' line.",
         "  SCRIPT         a script, as for 'zephron run'\n"
         "  --demo         the built-in picture session instead\n"
         "  --out DIR      where the pictures go (default out/shots; made when missing)\n"
         "  --format F     json (default) or text, as for 'zephron run'\n"
         "  --samples N    multisampling of the pictures, 0 to 16 (default 4)\n"
         "  --record FILE  records the session into FILE, as for 'zephron run'\n"
         AVATAR_HELP
         "The host answers the start-up announcement as a phone's host does: the screen band\n"
         "(113 0;1) and every organ visible (122). Exit status 1 when a picture cannot be written.\n",
         Shot},
        {"view", "[--script FILE] [--out DIR] [--log FILE] [--record FILE] [--transcript FILE] [--places FILE] [--exit] [--size W H] [--no-panel] [--avatar FILE[,FILE_FEMALE]]",
         "Opens the viewer in a window, with the host panel beside it.",
         "  --script FILE  plays a script in the window, one script frame per window frame\n"
         "  --out DIR      where the script's 'shot NAME' lines write (default out/view)\n"
         "  --log FILE     writes the host panel's record to FILE when the window closes (FILE is\n"
         "                 opened at the start: one that cannot be written stops the command)\n"
         "  --record FILE  records the session into FILE as it goes, a script 'zephron run' replays\n"
         "                 (the panel's Record button starts and stops a recording too)\n"
         "  --transcript F writes the viewer's messages and log lines as 'zephron run' prints them\n"
         "                 (its latest 5000) to F when the window closes, for 'zephron run --expect'\n"
         "  --places FILE  keeps FILE saying where the panel's controls stand on the window, for a\n"
         "                 program that drives it with real input (the window test does)\n"
         "  --exit         closes the window when the script has ended\n"
         "  --size W H     the viewer's part of the window, in pixels (default 540 960)\n"
         "  --no-panel     the viewer alone\n"
         AVATAR_HELP
         "Mouse: left button one finger (a click taps, a drag turns or pans), right button drag\n"
         "two fingers, wheel pinch. Keys: Escape or Ctrl+Q quits, R resets the viewer (the host's\n"
         "reset, 119), F frames the avatar (the whole screen as its band, 113 0;1); other keys go\n"
         "to the viewer. The panel's record shows every message sent to the viewer, whoever sent it.\n"
         "Exit status 1 when the log or a picture cannot be written, 3 when no window can be opened\n"
         "here (no usable display).\n",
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
        {"messages", "[--format markdown|json|text]",
         "Lists the host messages in both directions: parameters, value tables, replies and error lines.",
         "  --format F     text (default) for people; markdown: the reference in docs/messages.md;\n"
         "                 json: the same tables for tools\n",
         Messages},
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
    // A copy, not a reference: the erase below moves the following words forward, and a reference
    // to the first element would then name the command's first argument.
    const std::string command = args.front();
    args.erase(args.begin());
    // Handled apart from the table, where the row is called "help". Words after it are ignored, so
    // `--help run` prints the general overview.
    if (command == "--help" || command == "-h") return Help({});
    if (command == "--version") {
        std::cout << "zephron " << ZEPHRON_VERSION << "\n";
        return 0;
    }
    for (const Command& c : Commands()) {
        if (command != c.name) continue;
        // Asked before run is called, so help is printed even when the other arguments are wrong.
        if (WantsHelp(args)) {
            PrintCommandHelp(c);
            return 0;
        }
        return c.run(args);
    }
    // Cannot go through UsageError, which looks the name up with Find and would abort on one that
    // is not in the table.
    std::cerr << fmt::format("zephron: no command '{}'; 'zephron help' lists them\n", command);
    return 2;
}
