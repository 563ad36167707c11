// The scenes as authored with templates, edits and variants load the same world as the
// hand-expanded files they replace (kept under fixtures/scenes_before).
#include "loaded_scene_facts.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A reference is the object it names, however the path to it is written.
std::vector<std::string> resolved(std::vector<std::string> facts) {
    // Drops the written text and keeps the object: mainModel = "Model" @SnowLeopard/Model becomes
    // mainModel = @SnowLeopard/Model. Lines without a resolved object stay as they are, so plain
    // values are still compared literally.
    for (auto& line : facts) {
        const auto value = line.find(" = ");
        const auto named = line.rfind(" @");
        if (value != std::string::npos && named != std::string::npos && named > value) {
            line = line.substr(0, value + 3) + line.substr(named + 1);
        }
    }
    return facts;
}

class SceneRewrite : public ::testing::TestWithParam<const char*> {};

TEST_P(SceneRewrite, LoadsTheSameWorldAsTheExpandedFile) {
    const fs::path real = PROWL_CONTENT_DIR;
    // The process id and scene name keep test runs that overlap from sharing a folder.
    const fs::path before = fs::temp_directory_path() /
                            ("prowl_scene_before_" + std::to_string(::getpid()) + GetParam());
    fs::remove_all(before);
    fs::create_directories(before / "scenes");
    // Both loads use the same models and templates, so only the scene file can make a difference.
    fs::create_directory_symlink(real / "models", before / "models");
    fs::create_directory_symlink(real / "templates", before / "templates");
    const std::string file = std::string(GetParam()) + ".json";
    fs::copy_file(fs::path(PROWL_SOURCE_DIR) / "tests" / "fixtures" / "scenes_before" / file,
                  before / "scenes" / file);

    const auto expected = resolved(scene_test::loadedSceneFacts(before, GetParam()));
    const auto actual = resolved(scene_test::loadedSceneFacts(real, GetParam()));
    // Done before the assertions, because a failing ASSERT leaves the test at once. remove_all
    // deletes the links themselves and does not follow them into the real content.
    fs::remove_all(before);
    ASSERT_GT(expected.size(), 10u);
    // The shared part is compared before the sizes, so a failure names the first fact that differs
    // and not just two counts.
    for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        ASSERT_EQ(actual[i], expected[i]) << "fact " << i << " of " << GetParam();
    }
    EXPECT_EQ(actual.size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneRewrite,
                         ::testing::Values("MainScene", "Sandbox", "CombatArena"));

} // namespace
