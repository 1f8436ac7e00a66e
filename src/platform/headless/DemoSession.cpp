#include "platform/headless/ScriptRunner.h"

namespace Zephron {

// A typical host session: start-up, the screen band, a visibility map, a few requests.
const std::string& DemoScript() {
    static const std::string script = R"(# The built-in demo host session: a host starts the viewer, answers the start-up
# with the screen band and every organ visible, then colours, zooms and asks.
screen 1080 1920
frames 2
send 113 0;1
send 122 0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1
seconds 1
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
