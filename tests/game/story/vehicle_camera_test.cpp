/*
 * Checks two camera components frame by frame: VehicleCamera, which follows a target from behind,
 * and CFPPRotate, whose heading turns with the look axis. The follow tests place or turn a cat,
 * run frames while the camera catches up, and compare its position and heading with worked-out
 * geometry, in which the pivot is 1 above the cat and the camera hangs 5 back from it. The rig
 * tests set the axis anew for each frame in which it is to count.
 */
#include "engine/physics/physics_world.h"
#include "game/player/cfpp_rotate.h"
#include "game/player/player_world.h"
#include "game/story/vehicle_camera.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using game::VehicleCamera;

namespace {

// Degrees from +z towards +x, between -180 and 180, so 350 reads as -10: compare through
// deltaAngle. The camera's tilt drops out because y is not used.
float headingOf(const Transform& t) {
    const Vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// PlayerWorld is a base class, so its world exists before the references below are made from it.
struct FollowCamera : testing::Test, player_test::PlayerWorld {
    GameObject& cat = world.createObject("cat");
    GameObject& camObject = world.createObject("MainCamera");
    VehicleCamera& cam = camObject.addComponent<VehicleCamera>();
    FollowCamera() {
        cat.transform().setPosition({0, 0, 0});
        cam.target = cat.handle();
    }
};

TEST_F(FollowCamera, SitsBehindAndAboveLookingDown) {
    frames(100);
    const Vec3 pivot(0, 1, 0);
    EXPECT_NEAR(glm::distance(camObject.transform().position(), pivot), 5.0f, 1e-4f);
    // Tilted 20 degrees down at distance 5: z is -4.70 and y is 1 + 1.71 = 2.71.
    EXPECT_NEAR(camObject.transform().position().z, -5.0f * std::cos(glm::radians(20.0f)), 1e-3f);
    EXPECT_NEAR(camObject.transform().position().y, 1 + 5.0f * std::sin(glm::radians(20.0f)),
                1e-3f);
}

TEST_F(FollowCamera, TurnsTheShorterWayRound) {
    cat.transform().setRotation(eulerDegrees({0, 350, 0}));
    frames(100);
    ASSERT_NEAR(deltaAngle(headingOf(camObject.transform()), 350.0f), 0.0f, 0.01f);
    cat.transform().setRotation(eulerDegrees({0, 10, 0}));
    // From 350 to 10 is 20 degrees through 0 and 340 the other way; the limit of 10.5 on either
    // side of 0 fails on the first frame that strays outward.
    for (int i = 0; i < 100; ++i) {
        frame();
        const float h = headingOf(camObject.transform());
        // Through 0, never near 180.
        EXPECT_LT(std::abs(deltaAngle(0.0f, h)), 10.5f) << i;
    }
    EXPECT_NEAR(deltaAngle(headingOf(camObject.transform()), 10.0f), 0.0f, 0.1f);
}

TEST_F(FollowCamera, HeadingLagsByAboutTheSmoothingTime) {
    cat.transform().setRotation(eulerDegrees({0, 90, 0}));
    seconds(0.3f);
    const float h = headingOf(camObject.transform());
    // Partway to 90: the lower bound fails a camera that hardly turns, the upper one a camera that
    // snaps round.
    EXPECT_GT(h, 30.0f);
    EXPECT_LT(h, 80.0f);
}

TEST_F(FollowCamera, ABlockingWallPullsTheCameraIn) {
    auto& physics = world.services().get<PhysicsSystem>()->physics();
    PhysicsLayers layers = physics.layers();
    const int rocks = layers.add("Rocks");
    physics.setLayers(layers);
    GameObject& wall = box("wall", {0, 1, -2.25f}, {6, 6, 0.5f}); // face 2 behind the pivot
    wall.setLayer(rocks);
    // Its near face is only 1 behind the pivot, closer than the wall's 2, so a result of 2 shows
    // that layers outside the mask are ignored.
    GameObject& other = box("tree", {0, 1, -1.25f}, {6, 6, 0.5f}); // not a blocking layer
    (void)other;
    frames(5); // the wall moves to its layer with the next sync
    cam.lineOfSightLayers = {"Rocks"};
    // Run by hand so that the layer names set just above take effect.
    cam.start();
    frame();
    const Vec3 pivot(0, 1, 0);
    const Vec3 back = -camObject.transform().forward();
    // Along the line sloping 20 degrees, the wall that is 2 away on the level is 2 / cos 20 = 2.13
    // away.
    const float free = cam.AdjustLineOfSight(pivot, back);
    // The sight line is as thick as the clearance, so its lower edge meets the wall first.
    EXPECT_NEAR(free, 2.0f / std::cos(glm::radians(20.0f)), 0.12f);
    EXPECT_LE(free, 2.0f / std::cos(glm::radians(20.0f)) + 1e-3f);
    EXPECT_NEAR(glm::distance(camObject.transform().position(), pivot), free - cam.clearance,
                1e-3f);
    // Straight back along the ground the wall is 2 away.
    EXPECT_NEAR(cam.AdjustLineOfSight(pivot, {0, 0, -1}), 2.0f, 1e-3f);
    // The empty mask sees through everything.
    cam.lineOfSightMask = 0;
    EXPECT_EQ(cam.AdjustLineOfSight(pivot, {0, 0, -1}), 5.0f);
}

TEST_F(FollowCamera, KeyCCyclesViewpointsAndBack) {
    frames(3);
    input.pressKey("C");
    frame();
    EXPECT_EQ(cam.Switch, 0) << "no viewpoints: straight back to following";
    input.releaseKey("C");

    GameObject& v0 = world.createObject("View0");
    v0.transform().setPosition({10, 5, 0});
    v0.transform().setRotation(eulerDegrees({30, -90, 0}));
    GameObject& v1 = world.createObject("View1");
    v1.transform().setPosition({-10, 5, 0});
    cam.cameraSwitchView = {v0.handle(), v1.handle()};
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        // Pressed and released in each pass so that every pass is a new press. Switch 1 stands for
        // the first viewpoint: its position is taken over at once, while the view direction gets 2
        // s more to turn.
        input.pressKey("C");
        frame();
        input.releaseKey("C");
        seen.push_back(cam.Switch);
        if (cam.Switch == 1) {
            EXPECT_EQ(camObject.transform().position(), Vec3(10, 5, 0));
            seconds(2.0f);
            EXPECT_NEAR(angleBetween(camObject.transform().forward(), v0.transform().forward()),
                        0.0f, 0.5f);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
}

TEST_F(FollowCamera, StaysPutWhenTheTargetIsGone) {
    frames(10);
    const Vec3 at = camObject.transform().position();
    world.destroy(cat);
    frames(10);
    EXPECT_EQ(camObject.transform().position(), at);
}

} // namespace

namespace {

TEST(CameraRig, TurnsAgainstTheAxisAtItsSpeed) {
    player_test::PlayerWorld level;
    GameObject& rig = level.world.createObject("CFPP");
    auto& turn = rig.addComponent<game::CFPPRotate>();
    turn.rotateSpeed = 90.0f;
    for (int i = 0; i < 50; ++i) {
        turn.setAxis(0.5f);
        level.frame();
    }
    // Half the axis at 90 degrees a second for the 1 s that 50 frames last, turning the opposite
    // way to the axis.
    EXPECT_NEAR(deltaAngle(0.0f, rig.transform().eulerAngles().y), -45.0f, 0.5f);
    level.frames(10);
    EXPECT_NEAR(deltaAngle(0.0f, rig.transform().eulerAngles().y), -45.0f, 0.5f) << "at rest";
}

} // namespace

namespace {

TEST(CameraRig, SwingsBackBehindARunningCatOnlyWhenNobodyLooks) {
    struct Case {
        float startOff;  // view heading minus the cat's, degrees
        bool looking;    // the look axis held meanwhile
        bool running;    // the cat moves at a run
        bool swingsBack; // ends within 10 degrees of the cat's heading
    };
    const Case cases[] = {
        {70.0f, false, true, true},
        {70.0f, true, true, false},
        {70.0f, false, false, false},
        {180.0f, false, true, false}, // running at the camera is the player's choice
    };
    for (const Case& c : cases) {
        player_test::PlayerWorld level;
        GameObject& cat = level.animal("cat", {0, 0.05f, 0});
        GameObject& rigObject = level.world.createObject("CameraRig", &cat.transform());
        auto& rig = rigObject.addComponent<game::CFPPRotate>();
        // 200 frames are 4 s, so the held axis turns the view 0.5 * 1 * 4 = 2 degrees: from 70 it
        // stays far outside the 10-degree limit unless the rig swings back.
        rig.rotateSpeed = 1.0f; // the held axis counts as looking and turns little
        level.frame();
        rig.setHeading(c.startOff);
        auto* mover = cat.getComponent<CharacterMover>();
        for (int i = 0; i < 200; ++i) {
            if (c.looking) {
                rig.setAxis(0.5f);
            }
            if (c.running) {
                mover->move(Vec3(0, 0, 6.0f) * level.world.time().fixedDeltaTime);
            }
            level.frame();
        }
        // The cat is never turned from 0, so the rig's heading is itself the angle between the
        // view and the cat.
        EXPECT_EQ(std::abs(deltaAngle(0.0f, rig.heading())) < 10.0f, c.swingsBack)
            << c.startOff << " " << c.looking << " " << c.running << " -> " << rig.heading();
    }
}

} // namespace
