#pragma once

#include "engine/content/content_library.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// A content folder of its own for each test, written file by file, and a world that loads its
// scenes. Call open() once the files are written.
class ContentFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* unit = ::testing::UnitTest::GetInstance();
        root = std::filesystem::temp_directory_path() /
               ("prowl-content-" + std::to_string(unit->random_seed()) + "-" +
                unit->current_test_info()->test_suite_name() + "-" +
                unit->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "templates");
    }
    void TearDown() override {
        scenes.reset();
        std::filesystem::remove_all(root);
    }
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(root / rel) << text;
    }
    void open() {
        library = std::make_unique<engine::ContentLibrary>(root);
        world.services().provide<engine::ObjectFactory>(library.get());
        scenes = std::make_unique<engine::SceneManager>(world, *library);
    }

    // Written as scenes/Broken.json, `text` fails to load with one log line naming the file and
    // holding `message`, and the scene loaded before (with an object "title") stays.
    void expectRefused(const std::string& text, const std::string& message) {
        write("scenes/Broken.json", text);
        engine::LogCapture capture;
        EXPECT_FALSE(scenes->loadNow("Broken")) << text;
        const auto lines = capture.lines();
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_NE(lines[0].find(message), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("Broken.json"), std::string::npos) << lines[0];
        EXPECT_NE(world.find("title"), nullptr) << "the current scene stays: " << text;
    }

    std::filesystem::path root;
    engine::World world;
    std::unique_ptr<engine::ContentLibrary> library;
    std::unique_ptr<engine::SceneManager> scenes;
};
