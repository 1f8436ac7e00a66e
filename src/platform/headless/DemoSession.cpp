/*
 * Holds one host session as script text in the line format that ParseScript reads, built on the
 * first call and returned by reference from then on. Each inspect line shows the state the frames
 * before it have produced, so moving a send or seconds line changes what is printed.
 */
#include "platform/headless/ScriptRunner.h"

namespace Zephron {

// A typical host session: start-up, the screen band, a visibility map, the intro and
// the layers, a few requests.
const std::string& DemoScript() {
    // Everything inside the raw literal is script text, so a note in there has to be a # line.
    static const std::string script = R"(# The built-in demo host session: a host starts the viewer, answers the start-up
# with the screen band and every organ visible, watches the intro beam the layers
# in, switches layers, then colours, zooms and asks.
screen 1080 1920
frames 2
send 113 0;1
send 122 0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1
# the reveal front sweeps up the skeleton, then the layers fade to the organs
seconds 2
inspect material Avatar_Bone _FadeInHeight
seconds 9
inspect material Avatar_Bone _TextureState
seconds 3
inspect material Avatar_Heart _TextureState
# the skeleton fades in, then the deep muscles
send 111 1
seconds 0.5
inspect material Avatar_Bone _TextureState
seconds 1
inspect material Avatar_Bone _TextureState
send 111 4
seconds 1.5
inspect object Avatar/MaleAvatar/Muscles/Superficial
inspect object Avatar/MaleAvatar/Muscles/Deep
send 118
send 111 0
seconds 1.5
send 115 2:FF0000
frames 10
send 110 2;2;1.5
seconds 2
send 117
send 118
send 123
frames 2
send 116
send 119
frames 5
)";
    return script;
}

}  // namespace Zephron
