// The loading screen a windowed run shows before its first scene, through SDL's offscreen driver.
#include "engine/core/log.h"
#include "engine/core/startup_timeline.h"
#include "engine/render/generate/image_data.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/runtime/boot_screen.h"
#include "engine/runtime/runtime.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <glm/common.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// A content folder with one scene: a camera that clears to pure red.
struct RedSceneContent {
    std::filesystem::path root;
    RedSceneContent() {
        root = std::filesystem::temp_directory_path() /
               ("prowl_boot_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::create_directories(root / "scenes");
        std::ofstream(root / "scenes" / "Red.json")
            << R"({"objects": [{"name": "Camera", "components": [{"type": "Camera",
                  "clearFlags": "solidColour", "background": [1, 0, 0, 1]}]}]})";
    }
    ~RedSceneContent() { std::filesystem::remove_all(root); }
};

glm::ivec4 pixel(const ImageData& image, const Vec2& at) {
    return glm::ivec4(
        glm::round(image.get(static_cast<int>(at.x), static_cast<int>(at.y)) * 255.0f));
}
glm::ivec4 rgba(const Vec4& colour) {
    return glm::ivec4(glm::round(colour * 255.0f));
}
bool near(const glm::ivec4& a, const glm::ivec4& b, int within = 3) {
    const glm::ivec4 d = glm::abs(a - b);
    return d.r <= within && d.g <= within && d.b <= within;
}

// A point along the bar, `t` of the way from its left end, on its middle line.
Vec2 alongBar(const BootScreen::Layout& l, float t) {
    return {l.bar.x + l.bar.width * t, l.bar.y + l.bar.height * 0.5f};
}

} // namespace

TEST(BootScreen, ShowsAtOnceFollowsASlowLoadAndGivesWayToTheScene) {
    RedSceneContent content;
    struct Case {
        const char* what;
        std::chrono::milliseconds frameInterval;
        bool barMoves; // the load's steps show before the scene does
    };
    const Case cases[] = {
        {"every step of the load shows", std::chrono::milliseconds(0), true},
        {"a load quicker than the interval goes straight to the scene", std::chrono::hours(1),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RuntimeOptions options;
        options.window = true;
        options.width = kWidth;
        options.height = kHeight;
        options.contentRoot = content.root;
        options.loadingFrameInterval = c.frameInterval;
        LogCapture quiet;
        Runtime runtime(options);
        ASSERT_NE(runtime.window(), nullptr) << "no GL context from the offscreen video driver";
        Renderer& renderer = *runtime.render().renderer();

        // Before any content is read, the window already shows the loading screen, bar empty.
        ASSERT_TRUE(runtime.firstDrawn().has_value());
        EXPECT_FALSE(runtime.firstSceneDrawn().has_value());
        const BootScreen::Layout l = BootScreen::layout({kWidth, kHeight});
        ImageData shown = renderer.readPixels();
        ASSERT_EQ(shown.width, kWidth);
        EXPECT_TRUE(near(pixel(shown, {kWidth * 0.5f, 1.0f}), rgba(BootScreen::kSkyTop)));
        EXPECT_TRUE(near(pixel(shown, {l.emblem.x + l.emblem.width * 0.5f,
                                       l.emblem.y + l.emblem.height * 0.65f}),
                         rgba(BootScreen::kEmblem)));
        EXPECT_FALSE(near(pixel(shown, alongBar(l, 0.1f)), rgba(BootScreen::kBarFill), 40));

        // Loading the scene draws the bar further along, never full while the scene is not up.
        ASSERT_TRUE(runtime.loadScene("Red"));
        shown = renderer.readPixels();
        EXPECT_EQ(near(pixel(shown, alongBar(l, 0.1f)), rgba(BootScreen::kBarFill)), c.barMoves);
        EXPECT_EQ(near(pixel(shown, alongBar(l, 0.7f)), rgba(BootScreen::kBarFill)), c.barMoves);
        EXPECT_FALSE(near(pixel(shown, alongBar(l, 0.95f)), rgba(BootScreen::kBarFill), 40));
        EXPECT_FALSE(runtime.firstSceneDrawn().has_value());

        // The first frame of the scene replaces it; the scene takes input from the next frame
        // on, the first to begin with it on screen.
        ASSERT_TRUE(runtime.frame(0.02f));
        ASSERT_TRUE(runtime.firstSceneDrawn().has_value());
        EXPECT_GE(*runtime.firstSceneDrawn(), *runtime.firstDrawn());
        EXPECT_FALSE(runtime.interactive().has_value());
        shown = renderer.readPixels();
        EXPECT_EQ(pixel(shown, {kWidth * 0.5f, 1.0f}), glm::ivec4(255, 0, 0, 255));
        EXPECT_EQ(pixel(shown, alongBar(l, 0.1f)), glm::ivec4(255, 0, 0, 255));
        ASSERT_TRUE(runtime.frame(0.02f));
        ASSERT_TRUE(runtime.interactive().has_value());
        EXPECT_GE(*runtime.interactive(), *runtime.firstSceneDrawn());
    }
}

TEST(BootScreen, HeadlessRunsHaveNone) {
    Runtime runtime(RuntimeOptions{});
    EXPECT_FALSE(runtime.firstDrawn().has_value());
    runtime.frame(0.02f);
    EXPECT_FALSE(runtime.firstSceneDrawn().has_value());
}

// --timing: the stages of a start, in the order they happened, logged once as the first scene
// takes input; marks outside a timed start are not kept.
TEST(BootScreen, ATimedStartLogsItsStagesOnceTheSceneTookInput) {
    RedSceneContent content;
    StartupTimeline& timeline = StartupTimeline::instance();
    timeline.clear();
    markStartupStage("before the start");
    RuntimeOptions options;
    options.window = true;
    options.width = kWidth;
    options.height = kHeight;
    options.contentRoot = content.root;
    options.startedAt = std::chrono::steady_clock::now();
    timeline.start(*options.startedAt);
    LogCapture capture;
    Runtime runtime(options);
    ASSERT_NE(runtime.window(), nullptr) << "no GL context from the offscreen video driver";
    ASSERT_TRUE(runtime.loadScene("Red"));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(runtime.frame(0.02f));
    }
    EXPECT_EQ(capture.count("start-up stage"), 1u);
    const std::string table = timeline.table();
    timeline.clear();
    EXPECT_EQ(table.find("before the start"), std::string::npos);
    const char* inOrder[] = {"window and GL context", "loading screen drawn",
                             "first scene frame: shown", "input taken by the scene"};
    std::size_t at = 0;
    for (const char* stage : inOrder) {
        const std::size_t found = table.find(stage, at);
        ASSERT_NE(found, std::string::npos) << stage << " missing or out of order in\n" << table;
        at = found;
    }
    EXPECT_TRUE(capture.contains("scene 'Red' took input after"));
}
