/*
 * Plays a script without a window, writes its shots as PNG files and supplies a built-in script to
 * play. PlayForPictures checks the directory before it asks for a GL context, so an unusable path
 * is refused early. It then ties a ScriptRunner to one shared OffscreenPictures, which serves both
 * the script's shots and the host's picture requests. The callbacks hold references to locals, so
 * the order of declaration and the nested block matter. Failed shots are counted as they happen
 * and decide the return value after the script has played.
 */
#include "platform/desktop/ShotCommand.h"
#include "platform/gl/GlObjectCensus.h"

#include <fmt/format.h>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "bridge/ARAPI.h"
#include "bridge/HostLink.h"
#include "engine/app/Log.h"
#include "engine/app/World.h"
#include "host/DesktopHost.h"
#include "platform/desktop/ScenePicture.h"
#include "platform/gl/PictureAnswer.h"

namespace Zephron {

bool PreparePictureDirectory(const std::string& directory, const Script& script, std::string& error) {
    std::error_code ec;
    // The return value says only whether a directory was newly made, which is false for one that
    // exists already; hence the checks of ec and is_directory.
    std::filesystem::create_directories(directory, ec);
    if (ec || !std::filesystem::is_directory(directory)) {
        error = fmt::format("cannot make the picture directory {}: {}", directory, ec ? ec.message() : "not a directory");
        return false;
    }
    // A directory that existed before can still refuse writing, which making it would not have
    // shown.
    if (::access(directory.c_str(), W_OK) != 0) {
        error = fmt::format("cannot write pictures into {}: {}", directory, std::strerror(errno));
        return false;
    }
    // The first shot whose path is too long.
    std::string tooLong;
    script.ForEach(
        [&](const ScriptLine& line) {
            // The callback cannot stop ForEach, so once a path is found the remaining lines are
            // passed over and the message names the first one.
            if (line.kind != ScriptLine::Kind::Shot || !tooLong.empty()) return;
            const std::string path = directory + "/" + line.text + ".png";
            // PATH_MAX includes the terminating null: where it is 4096, a path of 4095 bytes
            // passes and one of 4096 is refused. The size covers directory, slash, name and
            // extension, so shot `male` in `out` counts as `out/male.png`, 12 bytes.
            if (path.size() >= PATH_MAX)
                tooLong = fmt::format("script line {}: the picture's path {} is too long (a path has fewer than {} bytes)",
                                      line.lineNumber, Engine::Log::Excerpt(path, 60), PATH_MAX);
        },
        false);
    if (tooLong.empty()) return true;
    error = std::move(tooLong);
    return false;
}

// Returns 1 if the set-up fails or at least one shot could not be written, otherwise 0. The script
// is taken by value because it is moved into the runner, after the directory check has read it.
int PlayForPictures(Script script, const ShotOptions& options, std::ostream& out,
                    std::ostream& err, const std::string& recordPath) {
    if (std::string error; !PreparePictureDirectory(options.outDirectory, script, error)) {
        err << "zephron: " << error << "\n";
        return 1;
    }
    std::unique_ptr<OffscreenPictures> pictures = OffscreenPictures::Create(options.samples);
    if (!pictures) {
        err << "zephron: no OpenGL ES context for pictures (EGL surfaceless)\n";
        return 1;
    }

    int failed = 0;
    RunOptions runOptions;
    runOptions.format = options.format;
    runOptions.shotDirectory = options.outDirectory;
    runOptions.progress = options.progress;
    runOptions.avatar = options.avatar;
    {
        // The runner lives only in this block, so it is gone before `pictures` and `failed`, which
        // its callbacks refer to.
        ScriptRunner runner(out, runOptions);
        if (std::string error; !recordPath.empty() && !runner.RecordTo(recordPath, error, "shot")) {
            err << fmt::format("zephron: cannot record into {}: {}\n", recordPath, error);
            return 1;
        }
        // The runner gets the result and the reason of each shot; the count kept here is only for
        // the return value.
        runner.SetShotFunction([&](const std::string& path, std::string& error) {
            const bool ok = pictures->Write(path, error);
            if (!ok) ++failed;
            return ok;
        });
        runner.SetGlCountFunction([] {
            const GlObjectCensus c = GlObjectCensus::Take();
            return std::vector<std::pair<std::string, std::size_t>>{
                {"buffers", c.buffers},         {"textures", c.textures},   {"vertexArrays", c.vertexArrays},
                {"framebuffers", c.framebuffers}, {"renderbuffers", c.renderbuffers}, {"programs", c.programs},
                {"shaders", c.shaders}};
        });
        // The runner's host, made to answer the start-up announcement as a host does.
        Transcript transcript(out, options.format);
        TranscriptHostLink printed(transcript);
        Engine::HostInbox& inbox = runner.GetWorld().Inbox();
        // Messages from the viewer reach this host, which has the printing link to pass them to,
        // and its replies are posted into the inbox of the very world the runner plays.
        TypicalHostLink host(&printed, [&inbox](const HostMessage& m) { PostHostMessage(inbox, m); });
        // The runner's own link is kept to be put back after Play: `host` is declared after the
        // runner and so destroyed before it, and the runner must not be left pointing to it.
        HostLink* runnerLink = runner.SetHostLink(&host);
        // The host's picture requests are answered with the same pictures as `shot` lines.
        Engine::Subscription pictureRequests;
        {
            // The subscription is made with the runner's world in scope. Its handle is declared
            // outside this block, so it lasts through Play although the scope ends here.
            Engine::World::Scope scope(runner.GetWorld());
            pictureRequests = ARAPI::OnRequestPictureEvent.SubscribeScoped([&pictures](int width, int height) {
                // Take is used instead of Write, so no file is made, and a request that fails does
                // not add to `failed`.
                ARAPI::PictureResponse(PictureAnswer(
                    [&pictures](RgbaImage& picture, std::string& error) { return pictures->Take(picture, error); },
                    width, height));
            });
        }
        runner.Play(std::move(script));
        runner.SetHostLink(runnerLink);
    }
    if (failed > 0) {
        err << fmt::format("zephron: {} picture(s) could not be written\n", failed);
        return 1;
    }
    return 0;
}

// The string is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::string& PictureDemoScript() {
    // Times add up from line to line: 7.4 and 6.6 seconds put the shot `male` at 14 seconds, past
    // the intro's end. In the pinch the fingers go from 60 to 260 apart while their midpoint stays
    // at 360 560, so the gesture zooms without dragging. Each shot name becomes a file name, so a
    // name used twice would lead to the same path.
    static const std::string script = R"(# The built-in picture session: a host starts the viewer (the typical host
# answers the start-up with the screen band and every organ visible) and watches the
# intro; it colours two organs and switches layers, a user turns the avatar with one
# finger, zooms in with two and taps the heart, and the host shows the female avatar.
screen 720 1280
# the intro: organs, skeleton and muscles revealed, the skin's front past the hips
seconds 7.4
shot intro-skin-sweep
# the intro ends at about 12.4 s; the organs blend into their zoom-driven strength
seconds 6.6
shot male
send 115 5:00FF00;4:FFD700
frames 30
shot male-coloured-organs
send 116
# the host switches to the skeleton, the muscles, the deep muscles and back
send 111 1
seconds 2
shot male-skeleton
send 111 2
seconds 2
shot male-muscles
send 111 4
seconds 1.5
shot male-deep-muscles
send 111 0
seconds 2
# one finger dragged sideways turns the avatar
touch down 0 300 640
frames 2
touch move 0 330 640
frames 1
touch move 0 360 640
frames 1
touch move 0 390 640
frames 1
touch up 0 390 640
seconds 2
shot male-turned
# two fingers spreading apart zoom in towards the point between them
touch down 0 330 560
touch down 1 390 560
frames 2
touch move 0 305 560
touch move 1 415 560
frames 1
touch move 0 280 560
touch move 1 440 560
frames 1
touch move 0 255 560
touch move 1 465 560
frames 1
touch move 0 230 560
touch move 1 490 560
frames 1
touch up 0 230 560
touch up 1 490 560
seconds 2
shot male-pinch-zoom
# the host asks for the heart (smooth transition, 1.5 s)
send 110 2;2;1.5
seconds 2.5
shot male-heart-zoom
# a tap on the heart selects it: opaque, the other organs faded
tap 360 640
seconds 1.5
shot male-heart-selected
# the host closes the selection, goes back to the whole body and asks for the female avatar
send 112
seconds 1.5
send 110 14;0;0
send 114 1
seconds 1
shot female
)";
    return script;
}

}  // namespace Zephron
