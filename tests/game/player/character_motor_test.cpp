/*
 * Steps a character motor through a small physics world and checks its jumps, falls, slides and
 * rides on a moving lift. A test writes the motor's input or state fields, advances the world with
 * frame, frames or seconds, and then reads position, velocity or the messages heard. Motor puts
 * the motor and a listener on one cat; Platform stands the cat on a lift moved by hand. The cat
 * starts slightly above its footing, so a test that needs it grounded steps the world first.
 */
#include "engine/core/registry.h"
#include "engine/physics/rigidbody.h"
#include "game/player/character_motor_c.h"
#include "player_world.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using game::CharacterMotorC;

namespace {

// Notes the motor's messages in order.
struct MotorEars : Component {
    std::vector<std::string> heard;
    void OnJump() { heard.push_back("jump"); }
    void OnFall() { heard.push_back("fall"); }
    void OnLand() { heard.push_back("land"); }
};

// These names must match the messages the motor sends, or the order checks hear nothing.
PROWL_COMPONENT(MotorEars) {
    t.op("OnJump", &MotorEars::OnJump)
        .op("OnFall", &MotorEars::OnFall)
        .op("OnLand", &MotorEars::OnLand);
}

struct Motor : testing::Test, player_test::PlayerWorld {
    GameObject& cat = animal("cat", {0, 0.05f, 0});
    CharacterMotorC& motor = cat.addComponent<CharacterMotorC>();
    MotorEars& ears = cat.addComponent<MotorEars>();

    // Highest feet height reached within `s` seconds.
    float peak(float s) {
        float top = cat.transform().position().y;
        // Cut to whole steps: 2 s at 0.02 s a step is 100 frames. The starting height counts too,
        // so the result is never below it.
        for (int i = 0; i < static_cast<int>(s / world.time().fixedDeltaTime); ++i) {
            frame();
            top = std::max(top, cat.transform().position().y);
        }
        return top;
    }
};

TEST_F(Motor, JumpReachesBaseHeightOrBasePlusExtraWhenHeld) {
    frames(10);
    ASSERT_TRUE(motor.grounded);
    // Take-off speed is sqrt(2 * height * gravity), so 20 means that base height times gravity is
    // 10.
    EXPECT_NEAR(motor.calculateJumpVerticalSpeed(motor.jumping.baseHeight), std::sqrt(20.0f),
                1e-5f);
    // 4.1 / 4.47 is about 0.92 s; rising at the unslowed take-off speed for that long covers 4.1
    // units.
    EXPECT_NEAR(motor.extraHeightWindow(), 4.1f / std::sqrt(20.0f), 1e-5f);
    const float floor = cat.transform().position().y;
    // Tapped: one step of the button.
    motor.inputJump = true;
    frame();
    motor.inputJump = false;
    EXPECT_NEAR(peak(2.0f) - floor, motor.jumping.baseHeight, 0.15f);
    ASSERT_TRUE(motor.grounded);
    ears.heard.clear();
    // Held to the top: the extra height on top of the base height.
    motor.inputJump = true;
    // The button stays down through the landing, so the single "jump" below also shows that
    // holding it starts no second one.
    const float held = peak(3.0f) - floor;
    EXPECT_NEAR(held, motor.jumping.baseHeight + motor.jumping.extraHeight, 0.25f);
    EXPECT_EQ(ears.heard, (std::vector<std::string>{"jump", "land"}));
}

TEST_F(Motor, NoJumpWithoutControlOrWhenDisabled) {
    frames(10);
    const float floor = cat.transform().position().y;
    // Round 0 has control with jumping disabled, round 1 has jumping enabled without control.
    for (int c = 0; c < 2; ++c) {
        motor.canControl = c == 0;
        motor.jumping.enabled = c != 0;
        motor.inputJump = true;
        EXPECT_NEAR(peak(0.5f), floor, 0.05f) << c;
        motor.inputJump = false;
        frame();
    }
    // Covers the first ten frames as well: settling from 0.05 above the floor must not count as a
    // fall or a landing.
    EXPECT_TRUE(ears.heard.empty());
}

TEST_F(Motor, WalkingOffALedgeFallsAndLands) {
    // A raised block; the cat walks off its edge.
    box("block", {0, 1, 0}, {2, 2, 2});
    // The block's top is at 1 + 2 / 2 = 2, so the cat settles from 0.05 above it.
    cat.transform().setPosition({0, 2.05f, 0});
    frames(10);
    ASSERT_TRUE(motor.grounded);
    motor.inputMoveDirection = {1, 0, 0};
    seconds(1.5f);
    motor.inputMoveDirection = {0, 0, 0};
    seconds(1.0f);
    EXPECT_EQ(ears.heard, (std::vector<std::string>{"fall", "land"}));
    EXPECT_NEAR(cat.transform().position().y, 0.0f, 0.1f);
    // Sideways maximum 6 units per second.
    EXPECT_GT(cat.transform().position().x, 4.0f);
}

TEST_F(Motor, FallSpeedIsCapped) {
    // High enough that the cat is still falling after 3 s; a landing would end the fall speed.
    cat.transform().setPosition({0, 200, 0});
    motor.grounded = false;
    seconds(3.0f);
    EXPECT_NEAR(motor.velocity().y, -motor.movement.maxFallSpeed, 1e-3f);
}

TEST_F(Motor, SlidesDownSteepGroundOnly) {
    struct Case {
        float tilt;
        bool slides;
    };
    for (Case c : {Case{20.0f, false}, Case{60.0f, true}}) {
        PlayerWorld level;
        // A long ramp going down toward +x, high enough that the slide stays on it.
        const float centreY = 60.0f;
        level.box("ramp", {0, centreY, 0}, {200, 1, 10}, eulerDegrees({0, 0, -c.tilt}));
        // The half thickness of 0.5 is measured square to the slope, so straight up it is 0.5 /
        // cos(tilt): 0.53 at 20 degrees, 1.0 at 60.
        const float surface = centreY + 0.5f / std::cos(glm::radians(c.tilt));
        GameObject& a = level.animal("slider", {0, surface + 0.2f, 0});
        auto& m = a.addComponent<CharacterMotorC>();
        m.grounded = false;
        level.seconds(0.5f);
        ASSERT_TRUE(m.grounded) << c.tilt;
        // Taken after the landing, so the drop onto the ramp is not counted as sliding.
        const float x0 = a.transform().position().x;
        level.seconds(0.5f);
        EXPECT_EQ(m.isSliding(), c.slides) << c.tilt;
        if (c.slides) {
            EXPECT_GT(m.velocity().x, 5.0f) << "downhill is +x";
            EXPECT_GT(a.transform().position().x - x0, 2.0f);
        } else {
            EXPECT_NEAR(a.transform().position().x, x0, 0.05f);
        }
    }
}

} // namespace

namespace {

// A lift sliding along +x at 2 units a second, with the cat standing on it.
struct Platform : testing::Test, player_test::PlayerWorld {
    GameObject& lift = box("lift", {0, 0.5f, 0}, {4, 1, 4});
    GameObject& cat = animal("cat", {0, 1.05f, 0});
    CharacterMotorC& motor = cat.addComponent<CharacterMotorC>();
    Platform() { lift.addComponent<Rigidbody>().setKinematic(true); }
    void slide(int n) {
        for (int i = 0; i < n; ++i) {
            // 0.04 units a step, so 50 steps carry the lift 2 units. It moves before the frame, so
            // that the motor meets the new position in the same step.
            lift.transform().setPosition(lift.transform().position() + Vec3(2.0f * 0.02f, 0, 0));
            frame();
        }
    }
};

TEST_F(Platform, CarriesTheCatAndHandsItsSpeedOnAtTheJump) {
    slide(20);
    ASSERT_TRUE(motor.grounded);
    const float x0 = cat.transform().position().x;
    slide(50);
    EXPECT_NEAR(cat.transform().position().x - x0, 2.0f, 0.1f) << "carried along";
    motor.inputJump = true;
    // The lift is not moved in this step, so the speed checked below comes from the steps before
    // it.
    frame();
    motor.inputJump = false;
    ASSERT_FALSE(motor.grounded);
    EXPECT_NEAR(motor.velocity().x, 2.0f, 0.2f) << "the lift's speed goes with the jump";
}

TEST_F(Platform, WithoutTransferTheJumpLeavesTheLiftsSpeedBehind) {
    motor.movingPlatform.movementTransfer = CharacterMotorC::MovementTransfer::None;
    slide(30);
    motor.inputJump = true;
    frame();
    motor.inputJump = false;
    ASSERT_FALSE(motor.grounded);
    EXPECT_NEAR(motor.velocity().x, 0.0f, 0.05f);
}

} // namespace
