// The sandbox drawn for real (offscreen GL): the world, the sky and the HUD where they belong,
// and a HUD button that changes the sky.
#include "engine/content/scene_manager.h"
#include "engine/core/world.h"
#include "engine/render/generate/image_data.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/widgets.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace engine;

struct Pixel {
    float r, g, b;
};

Pixel at(const ImageData& image, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {image.pixels[i] / 255.0f, image.pixels[i + 1] / 255.0f, image.pixels[i + 2] / 255.0f};
}

struct SandboxPicture : testing::Test {
    MemorySettingsStore store;
    std::unique_ptr<Runtime> runtime;

    void SetUp() override {
        store.setInt("Tutorial", 1);
        RuntimeOptions options;
        options.window = true;
        options.width = 1280;
        options.height = 720;
        options.settings = &store;
        runtime = std::make_unique<Runtime>(options);
        if (!runtime->window()) {
            GTEST_SKIP() << "no GL window on this machine";
        }
        ASSERT_TRUE(runtime->scenes().loadNow("Sandbox"));
    }
    ImageData draw(int frames) {
        for (int i = 0; i < frames; ++i) {
            runtime->frame(1.0f / 30.0f);
        }
        return runtime->render().renderer()->readPixels();
    }
};

TEST_F(SandboxPicture, WorldSkyAndHudWhereTheyBelong) {
    const ImageData image = draw(20);
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);

    // Not blank: the lower half alone holds many different colours.
    std::vector<int> seen(4096, 0);
    int distinct = 0;
    for (int y = 360; y < 720; y += 3) {
        for (int x = 0; x < 1280; x += 3) {
            const std::size_t i = (static_cast<std::size_t>(y) * 1280 + x) * 4;
            const int key = (image.pixels[i] >> 4) << 8 | (image.pixels[i + 1] >> 4) << 4 |
                            (image.pixels[i + 2] >> 4);
            distinct += seen[static_cast<std::size_t>(key)]++ == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(distinct, 40);

    // Above the objective panel the top row is mostly clear blue sky (a peak may poke up).
    int blue = 0, samples = 0;
    for (int x = 400; x <= 880; x += 10, ++samples) {
        const Pixel sky = at(image, x, 4);
        blue += sky.b > 0.6f && sky.b > sky.r + 0.1f ? 1 : 0;
    }
    EXPECT_GT(blue * 2, samples);

    // The health bar is red, the stamina bar yellow, the button face dark blue.
    const Pixel health = at(image, 200, 70);
    EXPECT_GT(health.r, 0.7f);
    EXPECT_LT(health.g, 0.35f);
    const Pixel stamina = at(image, 150, 96);
    EXPECT_GT(stamina.r, 0.8f);
    EXPECT_GT(stamina.g, 0.6f);
    EXPECT_LT(stamina.b, 0.4f);
    const Pixel day = at(image, 915, 40);
    EXPECT_LT(day.r, 0.35f);
    EXPECT_GT(day.b, day.r);

    // Ground under the cat's feet is lit snow or grass, not sky and not black.
    const Pixel ground = at(image, 640, 712);
    EXPECT_GT(ground.r + ground.g + ground.b, 0.9f);
}

TEST_F(SandboxPicture, TheNightButtonDarkensTheSky) {
    const Pixel before = at(draw(5), 640, 4); // sky or snowy peak, bright either way
    GameObject* night = runtime->world().findByPath("HUD/Night");
    ASSERT_NE(night, nullptr);
    night->getComponent<Button>()->click();
    const Pixel after = at(draw(3), 640, 4);
    EXPECT_LT(after.r + after.g + after.b, 0.5f * (before.r + before.g + before.b));
}

} // namespace
