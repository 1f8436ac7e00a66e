#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The floors of the source tree. Each folder stands on a floor and includes only from
// its own folder and from the floors below it: never from a floor above, nor from
// another folder of its own floor. The build has one library per folder that links only
// the libraries below it, so a back-edge fails this test or the link.
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(ZEPHRON_SOURCE_DIR);

// Bottom to top. A folder is the first part of a path under src/ ("bridge" for
// "bridge/ARAPI.h"); under platform/ the first two ("platform/gl"). apps/ holds the
// programs, over everything.
struct Floor {
    const char* name;
    std::vector<std::string> folders;
};
const std::vector<Floor> kFloors = {
    {"the engine", {"engine"}},
    {"the shared helpers", {"common"}},
    {"the host bridge", {"bridge"}},
    {"the shared values", {"state"}},
    {"input and the app shell", {"input", "app"}},
    {"the camera and the anatomy", {"camera", "anatomy"}},
    {"the selection", {"selection"}},
    {"the tutorials", {"tutorials"}},
    {"the access", {"access"}},
    {"the scenes", {"scenes"}},
    {"the host", {"host"}},
    {"the renderer and the runner", {"platform/gl", "platform/headless"}},
    {"the window, the JNI host and the web page", {"platform/desktop", "platform/jni", "platform/web"}},
    {"the programs", {"apps"}},
};

// One quoted include of a file: the including file and the included path, both
// relative to src/ (apps/ files as "apps/...").
struct Include {
    std::string file;
    std::string included;
};

// The floor folder of a path, as above.
std::string FolderOf(const std::string& path) {
    const std::size_t first = path.find('/');
    if (first == std::string::npos) return path;
    const std::string top = path.substr(0, first);
    if (top != "platform") return top;
    const std::size_t second = path.find('/', first + 1);
    return second == std::string::npos ? path : path.substr(0, second);
}

std::optional<std::size_t> FloorOf(const std::vector<Floor>& floors, const std::string& folder) {
    for (std::size_t i = 0; i < floors.size(); ++i)
        for (const std::string& f : floors[i].folders)
            if (f == folder) return i;
    return std::nullopt;
}

// What is wrong with one include, or nothing: "input/GestureManager.cpp includes
// selection/OrganPropertyHandler.h: the selection is above input and the app shell".
std::optional<std::string> Fault(const std::vector<Floor>& floors, const Include& include) {
    const std::string from = FolderOf(include.file);
    const std::string to = FolderOf(include.included);
    const std::string what = include.file + " includes " + include.included + ": ";
    if (from == to) return std::nullopt;
    const std::optional<std::size_t> fromFloor = FloorOf(floors, from);
    const std::optional<std::size_t> toFloor = FloorOf(floors, to);
    if (!fromFloor) return what + from + "/ stands on no floor";
    if (!toFloor) return what + to + "/ stands on no floor";
    if (*toFloor > *fromFloor)
        return what + floors[*toFloor].name + " is above " + floors[*fromFloor].name;
    if (*toFloor == *fromFloor) return what + to + "/ and " + from + "/ share the floor of " + floors[*toFloor].name;
    return std::nullopt;
}

// The quoted includes of a text, one per line that is an include directive
// ("#include "a/b.h"", spaces allowed around the '#'); a path with no folder is not one
// of the tree's.
std::vector<std::string> IncludedPaths(const std::string& text) {
    std::vector<std::string> paths;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        const auto skipBlanks = [&line] {
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        };
        skipBlanks();
        if (line.empty() || line.front() != '#') continue;
        line.remove_prefix(1);
        skipBlanks();
        if (!line.starts_with("include")) continue;
        line.remove_prefix(7);
        skipBlanks();
        if (line.empty() || line.front() != '"') continue;
        line.remove_prefix(1);
        const std::size_t close = line.find('"');
        if (close == std::string_view::npos) continue;
        const std::string_view path = line.substr(0, close);
        if (path.find('/') != std::string_view::npos) paths.emplace_back(path);
    }
    return paths;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> SourcesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && (entry.path().extension() == ".h" || entry.path().extension() == ".cpp"))
            files.push_back(entry.path());
    return files;
}

// Every include of the tree: src/ and apps/.
std::vector<Include> TreeIncludes() {
    std::vector<Include> includes;
    for (const fs::path& top : {kRoot / "src", kRoot / "apps"}) {
        const fs::path base = top.filename() == "apps" ? kRoot : top;
        for (const fs::path& file : SourcesIn(top))
            for (std::string& included : IncludedPaths(Read(file)))
                includes.push_back({fs::relative(file, base).generic_string(), std::move(included)});
    }
    return includes;
}

TEST(IncludeFloors, NoFolderIncludesFromAboveOrBesideItself) {
    const std::vector<Include> includes = TreeIncludes();
    ASSERT_GT(includes.size(), 500u);
    for (const Include& include : includes)
        if (std::optional<std::string> fault = Fault(kFloors, include)) ADD_FAILURE() << *fault;
}

TEST(IncludeFloors, EveryFolderOfTheTreeStandsOnAFloor) {
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(kRoot / "src")) {
        if (!entry.is_directory()) continue;
        const std::string name = entry.path().filename().string();
        if (name != "platform") {
            folders.insert(name);
            continue;
        }
        for (const auto& adapter : fs::directory_iterator(entry.path()))
            if (adapter.is_directory()) folders.insert("platform/" + adapter.path().filename().string());
    }
    for (const std::string& folder : folders) EXPECT_TRUE(FloorOf(kFloors, folder)) << "src/" << folder << "/";
}

// The checker itself, on a small tree of two floors of two folders each and a top one.
const std::vector<Floor> kSmallFloors = {
    {"the ground", {"low", "side"}},
    {"the middle", {"mid", "platform/a"}},
    {"the top", {"top", "platform/b"}},
};

struct IncludeCase {
    const char* name;
    Include include;
    bool allowed;
};

class FloorChecker : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(FloorChecker, AllowsOnlyIncludesFromBelowOrFromTheSameFolder) {
    const IncludeCase& c = GetParam();
    const std::optional<std::string> fault = Fault(kSmallFloors, c.include);
    EXPECT_EQ(!fault, c.allowed) << c.include.file << " -> " << c.include.included << ": " << fault.value_or("");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FloorChecker,
    ::testing::Values(IncludeCase{"OneFloorDown", {"mid/A.cpp", "low/B.h"}, true},
                      IncludeCase{"TwoFloorsDown", {"top/A.cpp", "side/B.h"}, true},
                      IncludeCase{"ItsOwnFolder", {"mid/A.cpp", "mid/sub/B.h"}, true},
                      IncludeCase{"BackEdge", {"low/A.cpp", "mid/B.h"}, false},
                      IncludeCase{"BackEdgeFromASubfolder", {"low/deep/A.h", "top/B.h"}, false},
                      IncludeCase{"BesideItself", {"low/A.cpp", "side/B.h"}, false},
                      IncludeCase{"AdapterOnAnAdapterBelow", {"platform/b/A.cpp", "platform/a/B.h"}, true},
                      IncludeCase{"AdapterOnAnAdapterAbove", {"platform/a/A.cpp", "platform/b/B.h"}, false},
                      IncludeCase{"AdapterBesideAFolder", {"platform/a/A.cpp", "mid/B.h"}, false},
                      IncludeCase{"AdapterItself", {"platform/a/A.cpp", "platform/a/x/B.h"}, true},
                      IncludeCase{"FolderOnNoFloor", {"mid/A.cpp", "nowhere/B.h"}, false},
                      IncludeCase{"FromAFolderOnNoFloor", {"nowhere/A.cpp", "low/B.h"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FloorChecker, ReportsTheFloorsOfABackEdge) {
    EXPECT_EQ(Fault(kSmallFloors, {"low/A.cpp", "top/B.h"}).value_or(""),
              "low/A.cpp includes top/B.h: the top is above the ground");
    EXPECT_EQ(Fault(kFloors, {"input/GestureManager.cpp", "selection/OrganPropertyHandler.h"}).value_or(""),
              "input/GestureManager.cpp includes selection/OrganPropertyHandler.h: the selection is above input "
              "and the app shell");
}

TEST(FloorChecker, ReadsOnlyIncludeDirectivesOfTreePaths) {
    const std::string text =
        "#include \"bridge/ARAPI.h\"\n"
        "  #  include \"engine/app/Log.h\"\n"
        "#include <glm/glm.hpp>\n"
        "#include \"Local.h\"\n"
        "// #include \"selection/Commented.h\"\n"
        "const char* s = \"#include \\\"input/InAString.h\\\"\";\n"
        "#include\t\"platform/gl/GlRenderer.h\"\n"
        "#include_next \"engine/Next.h\"\n"
        "#include \"unclosed/Quote.h\n"
        "#include \"apps/zephron/LastLine.h\"";
    EXPECT_EQ(IncludedPaths(text), (std::vector<std::string>{"bridge/ARAPI.h", "engine/app/Log.h",
                                                              "platform/gl/GlRenderer.h", "apps/zephron/LastLine.h"}));
}

TEST(FloorChecker, NamesTheFolderOfAPath) {
    EXPECT_EQ(FolderOf("bridge/ARAPI.h"), "bridge");
    EXPECT_EQ(FolderOf("engine/app/Log.h"), "engine");
    EXPECT_EQ(FolderOf("platform/gl/GlRenderer.h"), "platform/gl");
    EXPECT_EQ(FolderOf("platform/jni/android/AndroidView.h"), "platform/jni");
    EXPECT_EQ(FolderOf("apps/zephron/main.cpp"), "apps");
}

TEST(EngineWords, TheEngineNamesNoneOfTheViewersLayersShadersOrHostCalls) {
    const char* const words[] = {"3DBodyParts", "MainAvatar", "ARPlane", "ArDataRequest", "Zephron/"};
    for (const fs::path& file : SourcesIn(kRoot / "src" / "engine")) {
        const std::string text = Read(file);
        for (const char* word : words) EXPECT_EQ(text.find(word), std::string::npos) << file.string() << ": " << word;
    }
}

}  // namespace
