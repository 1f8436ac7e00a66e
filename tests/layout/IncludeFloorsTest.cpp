#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

// The floors of the source tree: each folder includes only from the folders it
// stands on, and the engine knows no viewer words.
namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(ZEPHRON_SOURCE_DIR) / "src";

std::vector<fs::path> SourcesIn(const std::string& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / folder))
        if (entry.is_regular_file() && (entry.path().extension() == ".h" || entry.path().extension() == ".cpp"))
            files.push_back(entry.path());
    return files;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The top folder of each quoted include of the file ("bridge" for "bridge/ARAPI.h").
std::set<std::string> IncludedFolders(const fs::path& file) {
    static const std::regex include(R"re(#include\s+"([A-Za-z0-9_]+)/)re");
    std::set<std::string> folders;
    const std::string text = Read(file);
    for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it) folders.insert((*it)[1]);
    return folders;
}

struct Floor {
    const char* folder;
    std::set<std::string> mayInclude;
};

class IncludeFloors : public ::testing::TestWithParam<Floor> {};

TEST_P(IncludeFloors, AFolderIncludesOnlyWhatItStandsOn) {
    const Floor& floor = GetParam();
    if (!fs::exists(kSource / floor.folder)) GTEST_SKIP() << "no src/" << floor.folder << " yet";
    const auto files = SourcesIn(floor.folder);
    for (const fs::path& file : files)
        for (const std::string& folder : IncludedFolders(file))
            EXPECT_TRUE(floor.mayInclude.count(folder)) << file.string() << " includes from " << folder << "/";
}

const std::set<std::string> kSubsystems = {"engine", "common", "bridge", "state", "app", "anatomy",
                                           "selection", "camera", "input", "tutorials"};

INSTANTIATE_TEST_SUITE_P(Tree, IncludeFloors,
                         ::testing::Values(Floor{"engine", {"engine"}}, Floor{"common", {"engine", "common"}},
                                           Floor{"bridge", {"engine", "common", "bridge"}},
                                           Floor{"state", {"engine", "common", "bridge", "state"}},
                                           Floor{"app", kSubsystems}, Floor{"anatomy", kSubsystems},
                                           Floor{"selection", kSubsystems}, Floor{"camera", kSubsystems},
                                           Floor{"input", kSubsystems}, Floor{"tutorials", kSubsystems}),
                         [](const auto& info) { return std::string(info.param.folder); });

TEST(EngineWords, TheEngineNamesNoneOfTheViewersLayersShadersOrHostCalls) {
    const char* const words[] = {"3DBodyParts", "MainAvatar", "ARPlane", "ArDataRequest", "Zephron/"};
    for (const fs::path& file : SourcesIn("engine")) {
        const std::string text = Read(file);
        for (const char* word : words) EXPECT_EQ(text.find(word), std::string::npos) << file.string() << ": " << word;
    }
}

}  // namespace
