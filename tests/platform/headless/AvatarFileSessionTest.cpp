// Host sessions with the avatar from glTF files: the built-in avatar exported and read
// back plays every session as the built-in one does, and a file from an independent
// writer (three.js's GLTFExporter: tests/scenes/avatar/fixtures/three-organs.glb, made by
// web/tools/make-three-avatar.mjs) gives structures a host selects, colours and hides.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/Script.h"
#include "platform/headless/ScriptRunner.h"
#include "scenes/avatar/AvatarExport.h"
#include "scenes/avatar/AvatarParts.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Zephron::AvatarGender;

std::string Play(const std::string& script, const Zephron::AvatarSource::Files& avatar = {}) {
    std::ostringstream out;
    Zephron::RunOptions options;
    options.avatar = avatar;
    {
        Zephron::ScriptRunner runner(out, options);
        runner.Play(Zephron::ParseScript(script));
    }
    return out.str();
}

std::vector<json> Lines(const std::string& transcript) {
    std::vector<json> lines;
    std::istringstream in(transcript);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] == '{') lines.push_back(json::parse(line));
    return lines;
}

const char* const SHOW_ORGANS =
    "frames 2\nsend 113 0;1\nsend 122 0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1\nseconds 13\n";

// Sessions of every kind the tests play: the demo, the intro with layers, touches that
// turn, pan and pinch, a tap that selects, zooms of every style, colours, visibility,
// the female avatar, the tutorials, a reset and the AR scene, the female avatar's
// structures by name and a view state.
std::vector<std::string> Sessions() {
    return {
        Zephron::DemoScript(),
        std::string(SHOW_ORGANS) + "inspect material Avatar_Bone _TextureState\nsend 111 1\nseconds 1.2\n"
                                   "send 111 4\nseconds 1.2\nsend 118\nframes 2\ninspect camera\n",
        std::string(SHOW_ORGANS) + "touch down 0 100 900\nframes 1\ntouch move 0 700 950\nframes 1\ntouch up 0 700 950\n"
                                   "seconds 1\ninspect object Avatar\ntouch down 0 500 900\ntouch down 1 580 900\nframes 1\n"
                                   "touch move 0 300 900\ntouch move 1 780 900\nframes 2\ntouch up 0 300 900\n"
                                   "touch up 1 780 900\nseconds 1\ninspect camera\n",
        std::string(SHOW_ORGANS) + "send 110 2;0;0\nframes 10\ntap 540 960\nseconds 1\nsend 117\nframes 2\n"
                                   "send 110 5;1;1\nseconds 1.5\nsend 110 9;2;1\nseconds 1.5\nsend 110 3;3;1\nseconds 2\n"
                                   "inspect camera\nsend 112\nframes 5\n",
        std::string(SHOW_ORGANS) + "send 115 5:00FF00;2:0000FF\nframes 2\ninspect material Avatar_Liver _Color\n"
                                   "send 122 0:1;1:1;2:0;3:1;4:1;5:0;6:1;7:1;8:1;9:1;10:1\nseconds 2\n"
                                   "inspect material Avatar_Heart _TextureState\nsend 116\nframes 2\n",
        std::string(SHOW_ORGANS) + "send 114 1\nframes 5\nsend 110 7;0;0\nframes 10\ntap 540 960\nseconds 1\n"
                                   "inspect camera\nsend 114 0\nframes 5\n",
        std::string(SHOW_ORGANS) + "send 124 1;2\nseconds 3\ntap 540 960\nseconds 1\nsend 125 1\nseconds 1\n"
                                   "send 125 0\nframes 2\n",
        "frames 30\nsend 119\nframes 5\nload 1\nframes 5\nload 0\nframes 5\ninspect counts\n",
        // The female avatar's structures coloured, hidden and focused by name, then its
        // whole view state.
        std::string(SHOW_ORGANS) + "send 114 1\nframes 5\nsend 134 Heart:FF0000;Biceps_Brachii_L:0000FF\n"
                                   "send 135 Liver:0;Skull:0\nsend 133 Biceps_Brachii_L;2;0.5\nseconds 2\n"
                                   "tap 540 960\nseconds 1\ninspect camera\nsend 130\nframes 2\n",
    };
}

// The built-in avatar exported and read back plays every session to the same
// transcript, from GLB files and from .gltf files with their buffers beside them.
TEST(AvatarFileSessionTest, TheExportedAvatarPlaysEverySessionAsTheBuiltInOne) {
    const fs::path dir = fs::path(ZEPHRON_BINARY_DIR) / "test-avatar-sessions";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> written;
    std::string error;
    for (const char* name : {"male.glb", "female.glb", "male.gltf", "female.gltf"})
        ASSERT_TRUE(Zephron::ExportAvatar(name[0] == 'm' ? AvatarGender::Male : AvatarGender::Female,
                                          (dir / name).string(), written, error))
            << error;
    const std::vector<std::string> sessions = Sessions();
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        SCOPED_TRACE("session " + std::to_string(i));
        const std::string builtIn = Play(sessions[i]);
        EXPECT_GT(Lines(builtIn).size(), 3u);
        EXPECT_EQ(Play(sessions[i], {(dir / "male.glb").string(), (dir / "female.glb").string()}), builtIn);
        if (i < 2) {
            EXPECT_EQ(Play(sessions[i], {(dir / "male.gltf").string(), (dir / "female.gltf").string()}), builtIn);
        }
    }
}

// A GLB from three.js's exporter with the heart, the liver and both lungs: the heart is
// selected by a tap, coloured and hidden through the host's messages; the structures it
// lacks are listed once for each avatar and the mesh that names none is ignored.
TEST(AvatarFileSessionTest, AFileOfAnotherWriterGivesStructuresTheHostDrives) {
    const std::string file = std::string(ZEPHRON_SOURCE_DIR) + "/tests/scenes/avatar/fixtures/three-organs.glb";
    const std::vector<json> lines = Lines(Play(std::string(SHOW_ORGANS) +
                                               "send 110 2;0;0\nframes 10\ntap 540 960\nseconds 1\n"
                                               "send 115 2:00FF00\nframes 2\ninspect material Avatar_Heart _Color\n"
                                               "send 112\nframes 2\n"
                                               "send 122 0:1;1:1;2:0;3:1;4:1;5:1;6:1;7:1;8:1;9:1;10:1\nseconds 2\n"
                                               "inspect material Avatar_Heart _TextureState\n"
                                               "inspect material Avatar_Liver _TextureState\n",
                                               {file, file}));
    std::vector<std::string> missing, unknown, hostCalls;
    std::vector<json> inspected;
    for (const json& j : lines) {
        if (j["kind"] == "log") {
            const std::string text = j["text"];
            if (text.find(" lacks ") != std::string::npos) missing.push_back(text);
            if (text.find("name no structure") != std::string::npos) unknown.push_back(text);
            if (j["level"] != "info" && text.find(" lacks ") == std::string::npos &&
                text.find("Android communication") == std::string::npos)
                ADD_FAILURE() << "unexpected error line: " << text;
        }
        if (j["kind"] == "host") hostCalls.push_back(std::to_string(j["id"].get<int>()) + ":" +
                                                     (j["param"].is_null() ? "" : j["param"].get<std::string>()));
        if (j["kind"] == "inspect") inspected.push_back(j);
    }
    const std::size_t male = Zephron::AvatarParts(AvatarGender::Male).size();
    const std::size_t female = Zephron::AvatarParts(AvatarGender::Female).size();
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].rfind("The avatar file " + file + " lacks " + std::to_string(male - 4) +
                                   " structures of the male avatar, shown without them: Skin, Brain, Thyroid, Stomach, ",
                               0),
              0u)
        << missing[0];
    EXPECT_EQ(missing[1].rfind("The avatar file " + file + " lacks " + std::to_string(female - 4) +
                                   " structures of the female avatar",
                               0),
              0u);
    EXPECT_EQ(unknown, (std::vector<std::string>{
                           "The avatar file " + file +
                               " has 1 meshes that name no structure of the male avatar, ignored: Appendix_Of_Nobody",
                           "The avatar file " + file +
                               " has 1 meshes that name no structure of the female avatar, ignored: Appendix_Of_Nobody"}));
    // Started, zoomed to the heart, the heart selected by the tap, deselected (the first
    // frame, the camera's rests, the structure taps and the view's descriptions are the
    // host API's own lines).
    std::erase_if(hostCalls, [](const std::string& call) {
        return call.rfind("41:", 0) == 0 || call.rfind("39:", 0) == 0 || call.rfind("34:", 0) == 0 ||
               call.rfind("42:", 0) == 0;
    });
    EXPECT_EQ(hostCalls, (std::vector<std::string>{"1:", "10:0", "13:2", "14:", "10:0"}));
    ASSERT_EQ(inspected.size(), 3u);
    EXPECT_EQ(inspected[0]["value"], json::array({0.0, 1.0, 0.0, 1.0}));
    EXPECT_EQ(inspected[1]["value"], 0.0);   // the hidden heart
    EXPECT_GT(inspected[2]["value"], 0.5);   // the liver stays on show
}

}  // namespace
