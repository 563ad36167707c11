// The level drawn for real (offscreen GL): the minimap's own camera pass in the top right corner.
#include "engine/content/scene_manager.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/generate/image_data.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/memory_settings_store.h"
#include "game/hud/minimap.h"
#include "game/state/class_wide.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace engine;

struct LevelPicture : testing::Test {
    MemorySettingsStore store;
    std::unique_ptr<Runtime> runtime;

    void SetUp() override {
        store.setInt("Tutorial", 1);
        store.setInt("Quest", 4);
        RuntimeOptions options;
        options.window = true;
        options.width = 1280;
        options.height = 720;
        options.settings = &store;
        runtime = std::make_unique<Runtime>(options);
        if (!runtime->window()) {
            GTEST_SKIP() << "no GL window on this machine";
        }
        ASSERT_TRUE(runtime->scenes().loadNow("MainScene"));
    }
    void TearDown() override {
        runtime.reset();
        game::resetClassWideFields();
    }
    // A tap: down on one frame, up on the next, at window pixels from the top-left corner.
    void tap(Vec2 at) {
        runtime->setInputFeed([at](Input& input) {
            input.movePointer(at);
            input.pointerDown();
        });
        runtime->frame(1.0f / 30.0f);
        runtime->setInputFeed([](Input& input) { input.pointerUp(); });
        runtime->frame(1.0f / 30.0f);
        runtime->setInputFeed(nullptr);
    }
    ImageData draw(int frames) {
        for (int i = 0; i < frames; ++i) {
            runtime->frame(1.0f / 30.0f);
        }
        return runtime->render().renderer()->readPixels();
    }
};

// Distinct colours (4 bits a channel) in a square of the picture, rows counted from the top.
int distinctColours(const ImageData& image, int x0, int y0, int size) {
    std::vector<int> seen(4096, 0);
    int distinct = 0;
    for (int y = y0; y < y0 + size; y += 2) {
        for (int x = x0; x < x0 + size; x += 2) {
            const Vec4 c = image.get(x, y) * 15.0f + 0.5f;
            const int key = int(c.r) << 8 | int(c.g) << 4 | int(c.b);
            distinct += seen[static_cast<std::size_t>(key)]++ == 0 ? 1 : 0;
        }
    }
    return distinct;
}

TEST_F(LevelPicture, TheMinimapDrawsTheValleyInTheTopRightCornerAndItsButtonsZoom) {
    const ImageData image = draw(20);
    ASSERT_EQ(image.width, 1280);
    const game::MinimapRect r = game::minimapViewport(1280, 720);
    const int left = static_cast<int>(r.x);
    const int top = 720 - static_cast<int>(r.y + r.size);
    const int size = static_cast<int>(r.size);

    // The frame's dark rim at the square's edge, the player's yellow circle at its centre.
    const Vec4 rim = image.get(left + 2, top + size / 2);
    EXPECT_LT(rim.r + rim.g + rim.b, 0.9f);
    const Vec4 centre = image.get(left + size / 2, top + size / 2);
    EXPECT_GT(centre.r, 0.8f);
    EXPECT_GT(centre.g, 0.6f);
    EXPECT_LT(centre.b, 0.45f);
    // Ground, trees and water from above: many colours inside the frame.
    const int inside = size / 8;
    EXPECT_GT(distinctColours(image, left + inside, top + inside, size - 2 * inside), 12);

    // The frame's plus and minus buttons.
    auto* map = runtime->world().findByPath("minimap/MinimapCamera")->getComponent<game::Minimap>();
    ASSERT_NE(map, nullptr);
    const float start = map->size();
    const float x = r.x, y = 720 - r.y - r.size;
    tap({x + 0.9f * r.size, y + 0.725f * r.size});
    EXPECT_FLOAT_EQ(map->size(), start - 2) << "closer";
    tap({x + 0.75f * r.size, y + 0.9f * r.size});
    tap({x + 0.75f * r.size, y + 0.9f * r.size});
    EXPECT_FLOAT_EQ(map->size(), start + 2) << "wider";
    tap({x + 0.5f * r.size, y + 0.5f * r.size});
    EXPECT_FLOAT_EQ(map->size(), start + 2) << "the map itself is no button";

    // Without the map camera the corner shows something else: the pass is the map's own.
    runtime->world().findByPath("minimap/MinimapCamera")->setActive(false);
    const ImageData without = draw(2);
    const Vec4 after = without.get(left + size / 2, top + size / 2);
    EXPECT_GT(glm::length(after - centre), 0.2f);
}

} // namespace
