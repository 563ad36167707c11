/*
 * Checks small self-running behaviours by adding them to objects in a bare World, stepping it by a
 * chosen dt and comparing poses, log lines, object lifetime or the cursor lock. No scene is
 * loaded, so a result comes from the attached component, the step length and the time scale. The
 * fixture supplies the world and one ready object; game time is dt multiplied by the time scale,
 * which is how the pause and slow-motion cases are made.
 */
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/ambient/ambient_motion.h"
#include "game/ambient/destroy_object_c.h"
#include "game/ambient/lock_mouse_c.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Ambient : testing::Test {
    World world;
    // Must stay declared after world, because members are initialised in declaration order and
    // this one is created inside it.
    GameObject& thing = world.createObject("Coin");

    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            world.step(dt);
        }
    }
};

void expectNear(const Vec3& got, const Vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

// The reversal comes after the movement of the first frame whose accumulated time has reached
// the duration: the fifth quarter-second frame still rises.
TEST_F(Ambient, UpDownReversesAfterTheFrameThatReachesTheDuration) {
    auto& bob = thing.addComponent<game::UpDownObjectC>();
    // A step of 0.25 s moves 1.25, so the speed is 5 units a second: up to 6.25 at frame 5, back
    // to 0 at frame 10, then up again.
    const float heights[] = {1.25f, 2.5f, 3.75f, 5.0f, 6.25f, 5.0f,
                             3.75f, 2.5f, 1.25f, 0.0f, 1.25f};
    for (float h : heights) {
        world.step(0.25f);
        EXPECT_NEAR(thing.transform().position().y, h, 1e-4f)
            << "frame " << world.time().frameCount;
    }
    EXPECT_GT(bob.moveY, 0.0f) << "reversed at frames 5 and 10";
}

TEST_F(Ambient, EachSpinFollowsItsRuleFromThePlacedOrientation) {
    struct Case {
        const char* name;
        Vec3 placed;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*attach)(GameObject&);
        Vec3 after; // euler degrees after half a second
    };
    const Case cases[] = {
        // 100 degrees a second about the vertical, the placed tilt kept.
        {"Rotate", {20, 0, 0}, [](GameObject& o) { o.addComponent<game::Rotate>(); }, {20, 50, 0}},
        // 5 degrees a second about its own vertical by default.
        {"RotateObjectC",
         {0, 10, 0},
         [](GameObject& o) { o.addComponent<game::RotateObjectC>(); },
         {0, 12.5f, 0}},
        // An absolute roll from upright: the placed tilt is dropped at once.
        {"ImageRotator",
         {30, 0, 0},
         [](GameObject& o) { o.addComponent<game::ImageRotator>().MoveDirectionSpeed = 90.0f; },
         {0, 0, 45}},
    };
    for (const Case& c : cases) {
        GameObject& o = world.createObject(c.name);
        o.transform().setEulerAngles(c.placed);
        c.attach(o);
        // Five steps of 0.1 s make half a second: 100 degrees a second gives 50, 5 gives 2.5 on
        // top of the placed 10, and 90 gives 45.
        frames(5, 0.1f);
        expectNear(o.transform().eulerAngles(), c.after, c.name);
    }
}

TEST_F(Ambient, PausedTimeStopsEveryBehaviour) {
    thing.addComponent<game::UpDownObjectC>();
    GameObject& spinner = world.createObject("Spinner");
    spinner.addComponent<game::Rotate>();
    GameObject& wheel = world.createObject("Wheel");
    wheel.addComponent<game::RotateObjectC>();
    GameObject& icon = world.createObject("Icon");
    icon.addComponent<game::ImageRotator>().MoveDirectionSpeed = 90.0f;
    GameObject& spark = world.createObject("Spark");
    spark.addComponent<game::DestroyObjectC>();
    // One running step first, so the poses saved below are those of behaviours already under way.
    world.step(0.1f);
    const Vec3 bobAt = thing.transform().position();
    const Quat spins[] = {spinner.transform().rotation(), wheel.transform().rotation(),
                          icon.transform().rotation()};
    // At scale 0 the 300 steps add no game time, so the poses are compared for exact equality,
    // without a tolerance.
    world.setTimeScale(0.0f);
    frames(300, 0.1f);
    EXPECT_EQ(thing.transform().position(), bobAt);
    EXPECT_EQ(spinner.transform().rotation(), spins[0]);
    EXPECT_EQ(wheel.transform().rotation(), spins[1]);
    EXPECT_EQ(icon.transform().rotation(), spins[2]);
    EXPECT_NE(world.find("Spark"), nullptr) << "a removal waits in game time";
}

TEST_F(Ambient, AnEffectRemovesItselfAfterItsDurationOfGameTime) {
    thing.addComponent<game::DestroyObjectC>().duration = 1.5f;
    world.setTimeScale(0.5f); // 2.8 real seconds are 1.4 of game time
    frames(28, 0.1f);
    EXPECT_NE(world.find("Coin"), nullptr);
    // Four more steps add 0.2 of game time, 1.6 in all, which passes the duration of 1.5.
    frames(4, 0.1f);
    EXPECT_EQ(world.find("Coin"), nullptr);
}

TEST_F(Ambient, LookAtFacesItsTargetAndAMissingOneIsSaidOnce) {
    auto& look = thing.addComponent<game::lookAt>();
    GameObject& deer = world.createObject("Deer");
    deer.transform().setPosition({3, 2, -4});
    look.enemy = deer.handle();
    world.step(0.1f);
    // The coin has not been moved from its starting place at the origin, so the deer's position
    // doubles as the direction towards it.
    EXPECT_NEAR(angleBetween(thing.transform().forward(), deer.transform().position()), 0.0f, 0.1f);
    LogCapture log;
    look.enemy = {};
    frames(10, 0.1f);
    EXPECT_EQ(log.count("lookAt: enemy is not assigned"), 1u);
}

TEST_F(Ambient, TheCursorIsLockedWhilePlayingAndFreeWhilePaused) {
    Input input;
    world.services().provide<Input>(&input);
    thing.addComponent<game::LockMouseC>();
    struct Step {
        float timeScale;
        bool locked;
    };
    // The steps go back and forth so that locking and freeing are both repeated; 0.5 shows that
    // slow motion still counts as playing.
    for (const Step& s :
         {Step{1, true}, Step{0, false}, Step{0.5f, true}, Step{0, false}, Step{1, true}}) {
        world.setTimeScale(s.timeScale);
        world.step(0.1f);
        EXPECT_EQ(input.cursorLocked(), s.locked) << s.timeScale;
    }
    // No step follows before the check: hiding the object has to free the cursor by itself.
    thing.setActive(false);
    EXPECT_FALSE(input.cursorLocked()) << "a hidden lock frees the cursor";
    thing.setActive(true);
    world.step(0.1f);
    world.setTimeScale(0);
    world.step(0.1f);
    world.setTimeScale(1);
    world.step(0.1f);
    // Unloading proves something only if the cursor is locked beforehand, so the test stops here
    // otherwise.
    ASSERT_TRUE(input.cursorLocked());
    world.unloadScene();
    EXPECT_FALSE(input.cursorLocked()) << "leaving the level frees the cursor";
}

} // namespace
