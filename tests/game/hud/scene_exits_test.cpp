// Leaving the level through its panels, in a content folder with the game's build order: restart
// goes through the loading scene two places before the level, home to the main menu; without
// those scenes restart opens the level itself and home says why it stays.
#include "engine/content/scene_manager.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/memory_settings_store.h"
#include "game/hud/gui_functions.h"
#include "game/state/class_wide.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The parameter says whether the folder holds the main menu and loading scenes. Each test builds
// its own content folder and runtime, so both cases use the same level data and differ in those
// two files alone.
struct Exits : testing::TestWithParam<bool> {
    fs::path root;
    engine::MemorySettingsStore store;
    std::unique_ptr<engine::Runtime> runtime;

    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the serial number
        // does the same for tests within one process.
        static std::atomic<int> serial{0};
        root = fs::temp_directory_path() /
               ("prowl_exits_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        fs::create_directories(root / "scenes");
        const fs::path real = PROWL_CONTENT_DIR;
        fs::create_directory_symlink(real / "models", root / "models");
        fs::create_directory_symlink(real / "templates", root / "templates");
        fs::create_symlink(real / "scenes" / "MainScene.json", root / "scenes" / "MainScene.json");
        fs::copy_file(real / "build_order.json", root / "build_order.json");
        if (withFrontEnd()) {
            for (const char* scene : {"MainMenu", "Loading"}) {
                // Empty scenes are enough, as the tests ask only which scene is active. The stream
                // is a temporary, so the file is closed by the end of the statement, before the
                // runtime is made.
                std::ofstream(root / "scenes" / (std::string(scene) + ".json"))
                    << R"({"objects": []})";
            }
        }
        store.setInt("Tutorial", 1);
        store.setInt("Quest", 4);
        engine::RuntimeOptions options;
        options.contentRoot = root;
        options.settings = &store;
        runtime = std::make_unique<engine::Runtime>(options);
        ASSERT_TRUE(runtime->scenes().loadNow("MainScene"));
        // 70 frames of 1/16 s are 4.375 s, enough to get past the opening cutscene.
        for (int i = 0; i < 70; ++i) {
            runtime->frame(1.0f / 16.0f);
        }
    }
    void TearDown() override {
        // The runtime goes first, while the folder and the store it was given still exist.
        // remove_all() deletes the symbolic links themselves and does not follow them, so the real
        // content stays; with the error code a failed clean-up does not throw.
        runtime.reset();
        game::resetClassWideFields();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    bool withFrontEnd() const { return GetParam(); }
    game::GUIFunctions& gui() {
        return *runtime->world().findObjectOfType<game::GUIFunctions>(true);
    }
    // Takes the button's handler as a member pointer, calls it and runs one frame before reading
    // the active scene, so that a requested change has a frame to happen in.
    std::string sceneAfter(void (game::GUIFunctions::*button)()) {
        (gui().*button)();
        runtime->frame(1.0f / 16.0f);
        return runtime->scenes().activeScene();
    }
};

TEST_P(Exits, RestartGoesThroughTheLoadingSceneWhenThereIsOne) {
    const auto replaced = runtime->scenes().replacements();
    EXPECT_EQ(sceneAfter(&game::GUIFunctions::Restart), withFrontEnd() ? "Loading" : "MainScene");
    // With the level alone the scene name is the same before and after; the counter is what shows
    // that the level was really loaded again.
    EXPECT_EQ(runtime->scenes().replacements(), replaced + 1);
    EXPECT_EQ(store.getString("Scene"), "MainScene");
    EXPECT_EQ(runtime->world().time().timeScale, 1.0f);
}

TEST_P(Exits, HomeOpensTheMainMenuOrSaysItIsNotThere) {
    EXPECT_EQ(sceneAfter(&game::GUIFunctions::ExitFail), withFrontEnd() ? "MainMenu" : "MainScene");
    if (!withFrontEnd()) {
        EXPECT_TRUE(runtime->world().findByPath("panels/homeNotice")->activeInHierarchy());
    }
}

TEST_P(Exits, HomeAfterASuccessKeepsTheNextQuest) {
    const std::string scene = sceneAfter(&game::GUIFunctions::Exit);
    // The level began on quest 4, and the stored number must move on to 5 even when there is no
    // menu to leave to.
    EXPECT_EQ(store.getInt("Quest"), 5);
    if (withFrontEnd()) {
        EXPECT_EQ(scene, "MainMenu");
    }
}

// Names the two runs, so a failure reads WithMenuAndLoading or LevelAlone instead of a bare index.
INSTANTIATE_TEST_SUITE_P(FrontEnd, Exits, testing::Bool(), [](const auto& info) {
    return info.param ? std::string("WithMenuAndLoading") : std::string("LevelAlone");
});

} // namespace
