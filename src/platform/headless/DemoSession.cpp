#include "platform/headless/ScriptRunner.h"

namespace Zephron {

// A typical host session: start-up, the screen band, a visibility map, a few requests.
const std::string& DemoScript() {
    static const std::string script = R"(# The built-in demo host session.
screen 1080 1920
frames 10
shot startup
send 111 0;0;1080;1920
send 120 0,true;1,true;2,true;3,true;4,true;5,true;6,true;7,true;8,true;9,true;10,true;11,true;12,true;13,true
seconds 2
shot whole-body
send 116 3,#FF0000
frames 5
shot coloured-heart
send 110 3;2;1.5
seconds 2
shot heart-zoom
send 114
frames 5
)";
    return script;
}

}  // namespace Zephron
