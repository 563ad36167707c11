/*
 * Plays the Sandbox scene through the whole engine runtime, with settings kept in memory and a
 * fixed frame length. The fixture loads the scene, finds the cat and lets it settle for a second.
 * The tests then press keys, step frames and compare positions, ground height and playing clips.
 * FastRun is static and shared between tests, so the test that changes it also puts it back.
 */
#include "engine/animation/animation.h"
#include "engine/content/scene_manager.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/terrain.h"
#include "engine/settings/memory_settings_store.h"
#include "game/player/character_motor_c.h"
#include "game/player/player_input_controller_c.h"
#include "game/story/vehicle_camera.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The sandbox valley with its playable snow leopard, driven by keys as a desktop player would.
struct SandboxCat : testing::Test {
    // Members are destroyed in reverse order, so the store outlives the runtime that was given its
    // address.
    MemorySettingsStore store;
    std::unique_ptr<Runtime> runtime;
    GameObject* cat = nullptr;

    SandboxCat() {
        store.setInt("Tutorial", 1);
        RuntimeOptions options;
        options.settings = &store;
        runtime = std::make_unique<Runtime>(options);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // load is only recorded here.
        EXPECT_TRUE(runtime->scenes().loadNow("Sandbox"));
        cat = runtime->world().find("SnowLeopard");
        seconds(1.0f);
    }
    void seconds(float s) {
        // Adding 0.5 rounds to the nearest frame: one second gives 60 frames even if the float
        // quotient falls just below 60.
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5f); ++i) {
            runtime->frame(kFrame);
        }
    }
    // Positive when the cat floats and negative when it has sunk, measured against the terrain
    // directly under its own x and z.
    float groundGap() {
        const Vec3 p = cat->transform().position();
        return p.y - Terrain::groundHeight(runtime->world(), p.x, p.z);
    }
    // Relies on the animated model being the cat's first child.
    Animation& clips() { return *cat->transform().child(0).gameObject().getComponent<Animation>(); }
};

TEST_F(SandboxCat, WalksRunsAndSprintsOnTheSnowWithoutFloatingOrSinking) {
    ASSERT_NE(cat, nullptr);
    auto& control = *cat->getComponent<game::PlayerInputControllerC>();
    auto& motor = *cat->getComponent<game::CharacterMotorC>();
    EXPECT_NEAR(groundGap(), 0.0f, 0.08f);
    auto& input = runtime->input();

    struct Gait {
        bool run;
        bool sprint;
        float speed;
        const char* clip;
    };
    for (const Gait g : {Gait{false, false, 1.8f, "Walk"}, Gait{true, false, 6.0f, "Run"},
                         Gait{true, true, control.sprintSpeed, "Run"}}) {
        game::PlayerInputControllerC::FastRun = g.run;
        input.pressKey("W");
        if (g.sprint) {
            input.pressKey("Left Shift");
        }
        // The first second lets the gait reach its speed. The next one is measured, so the
        // distance covered equals units per second; for the 6.0 run, 5.1 to 6.9 passes.
        seconds(1.0f);
        const Vec3 a = cat->transform().position();
        seconds(1.0f);
        Vec3 d = cat->transform().position() - a;
        d.y = 0.0f;
        EXPECT_NEAR(glm::length(d), g.speed, g.speed * 0.15f) << g.clip << g.sprint;
        EXPECT_TRUE(clips().isPlaying(g.clip)) << g.clip;
        EXPECT_NEAR(groundGap(), 0.0f, 0.1f) << g.clip << g.sprint;
        EXPECT_EQ(control.sprint, g.sprint);
        // Both keys are released whatever the gait, and a second of rest brings the cat back to
        // idle before the next gait begins.
        input.releaseKey("W");
        input.releaseKey("Left Shift");
        seconds(1.0f);
        EXPECT_TRUE(clips().isPlaying("Idle"));
    }
    game::PlayerInputControllerC::FastRun = false;
    EXPECT_TRUE(motor.grounded);
}

TEST_F(SandboxCat, TheFollowCameraTrailsBehindAndAbove) {
    auto* cam = runtime->world().findObjectOfType<game::VehicleCamera>();
    ASSERT_NE(cam, nullptr);
    const Vec3 behind = cat->transform().position() - cat->transform().forward() * 3.0f;
    const Vec3 at = cam->transform().position();
    EXPECT_GT(at.y, cat->transform().position().y + 1.0f);
    // The circle of radius 3 around a point 3 units behind the cat just reaches the cat itself, so
    // a camera directly overhead or in front fails.
    EXPECT_LT(glm::distance(Vec3(at.x, 0, at.z), Vec3(behind.x, 0, behind.z)), 3.0f);
}

TEST_F(SandboxCat, SpaceJumpsAndTheCatLandsOnTheGround) {
    auto& input = runtime->input();
    const float y0 = cat->transform().position().y;
    input.pressKey("Space");
    runtime->frame(kFrame);
    input.releaseKey("Space");
    float top = y0;
    // Ninety frames are 1.5 seconds. The peak is tracked on each of them because the height at the
    // end says nothing about how high the jump went.
    for (int i = 0; i < 90; ++i) {
        runtime->frame(kFrame);
        top = std::max(top, cat->transform().position().y);
    }
    EXPECT_GT(top - y0, 1.0f);
    seconds(1.0f);
    EXPECT_NEAR(groundGap(), 0.0f, 0.08f);
}

} // namespace
