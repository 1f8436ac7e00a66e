#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"

namespace Zephron {

struct ShotOptions {
    std::string outDirectory = "out/shots";  // made when missing
    OutputFormat format = OutputFormat::Json;
    int samples = 4;  // multisampling of the pictures
    std::ostream* progress = nullptr;  // where a progress line goes during long sessions
    AvatarSource::Files avatar{};       // the host's avatar files; none: the built-in avatar
};

// Makes the picture directory when missing and checks, before anything runs, that
// the script's pictures can be written there: the directory takes files and no
// DIR/NAME.png is too long a path. False with the reason in `error`.
bool PreparePictureDirectory(const std::string& directory, const Script& script, std::string& error);

// Plays a runner script offscreen, as `zephron run` does, with a typical host that
// answers the start-up announcement with the screen band and a visibility map, and
// writes DIR/NAME.png of the screen for each `shot NAME` line. The transcript goes
// to `out`, problems to `err`. Returns the exit status: 0 when every picture was
// written, 1 otherwise (no GL context, a directory or file that cannot be written).
// With `recordPath` the session is recorded into that file as a script.
int PlayForPictures(Script script, const ShotOptions& options, std::ostream& out,
                    std::ostream& err, const std::string& recordPath = {});

// The built-in picture session (`zephron shot --demo`): the intro, the avatar after it
// with two organs coloured, the skeleton and muscle layers, turned by a one-finger
// drag, zoomed by a pinch, and the camera at the heart at the host's request.
const std::string& PictureDemoScript();

}  // namespace Zephron
