/*
 * Exercises the player controller in a small level: run toggle, eating, jumping, sprint and
 * stamina, steering, and what happens when a part it needs is absent. Input goes in as keys, stick
 * or touches, frames are played, and the result is read from the controller's flags, the stick
 * speeds, the motor and the cat's position. A frame lasts 0.02 s, so 50 frames make a second.
 * FastRun and JoystickEvent::Run are static and have to be put back by the tests that leave them
 * changed.
 */
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/virtual_button.h"
#include "game/player/cfpp_rotate.h"
#include "game/player/joystick_event.h"
#include "game/player/stick_steering.h"
#include "game/player/stride_match.h"
#include "player_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using game::PlayerInputControllerC;

namespace {

struct Controller : testing::Test, player_test::PlayerLevel {
    // Frames until the cat stands and the level's first frame is done.
    Controller() { frames(5); }

    // Jumps started over `n` frames (a jump starts when alwJump goes up).
    int jumpsOver(int n) {
        int jumps = 0;
        // Starts from the present state, so a jump already under way is not counted, and one that
        // lasts many frames counts once.
        bool was = control.alwJump;
        for (int i = 0; i < n; ++i) {
            frame();
            jumps += control.alwJump && !was ? 1 : 0;
            was = control.alwJump;
        }
        return jumps;
    }
};

TEST_F(Controller, RunToggleSwitchesJoystickSpeedsFromTheNextFrame) {
    // The second number is the movement speed: the toggle raises it from 6 to 20, while the first
    // goes from 60 to 70.
    EXPECT_EQ(speeds(), Vec2(60, 6));
    control.RunWalkToggle();
    EXPECT_TRUE(PlayerInputControllerC::FastRun);
    // The button's colour changes with the call itself; the speeds follow a frame later. Red drops
    // to 186 of 255, about 0.73, and switching back restores plain white.
    EXPECT_NEAR(gui.Runbtn->colour.r, 0xBA / 255.0f, 1e-6f);
    frame();
    EXPECT_EQ(speeds(), Vec2(70, 20));
    control.RunWalkToggle();
    frame();
    EXPECT_EQ(speeds(), Vec2(60, 6));
    EXPECT_EQ(gui.Runbtn->colour, Vec4(1.0f));
}

TEST_F(Controller, EatingBlocksJumpAndJoystick) {
    // Puts both speeds to zero first. The controller would normally set them again in the next
    // frame, so finding them still zero after ten frames shows that eating holds them back.
    control.JoystickAxisZero();
    control.eat = true;
    input.pressKey("Space");
    const int jumps = jumpsOver(10);
    EXPECT_EQ(jumps, 0);
    EXPECT_EQ(speeds(), Vec2(0, 0));
    EXPECT_FALSE(eatButton.getComponent<Button>()->interactable);
    // The joystick moves nothing and plays nothing while eating.
    const Vec3 at = cat.transform().position();
    holdStick({0, 1});
    frame();
    EXPECT_EQ(locomotion(), "Idle");
    EXPECT_NEAR(glm::length(cat.transform().position() - at), 0.0f, 1e-3f);
    EXPECT_EQ(trail.foot, 0) << "no footprints";
    // The eat bar empties, clears the flag and the speeds come back.
    input.releaseKey("Space");
    releaseStick();
    // 1.6 s, long enough for the eat bar to run out and for the speeds to be applied again.
    frames(80);
    EXPECT_FALSE(control.eat);
    EXPECT_EQ(speeds(), Vec2(60, 6));
}

TEST_F(Controller, KeyASteersAndNeverJumpsTheJumpButtonJumpsWhileHeld) {
    input.pressKey("A");
    EXPECT_EQ(jumpsOver(150), 0);
    input.releaseKey("A");
    // Two seconds for the cat to come to rest after steering, so the jump count starts from a
    // standing cat.
    frames(100);
    input.pressKey("Space");
    // 3 s held: a new jump each time the last one's 0.7 s are over.
    EXPECT_GE(jumpsOver(150), 3);
    input.releaseKey("Space");
}

TEST_F(Controller, AJumpLeavesTheGroundAndComesBack) {
    // Heights are taken relative to where the cat stands, not to zero.
    const float floor = cat.transform().position().y;
    input.pressKey("Space");
    frame();
    input.releaseKey("Space");
    float top = floor;
    for (int i = 0; i < 150; ++i) {
        frame();
        top = std::max(top, cat.transform().position().y);
    }
    // More than the base height shows a full jump, and the 150 frames, 3 s, are enough to land
    // again.
    EXPECT_GT(top - floor, motor.jumping.baseHeight);
    EXPECT_NEAR(cat.transform().position().y, floor, 0.05f);
    EXPECT_FALSE(control.alwJump);
    EXPECT_FALSE(motor.inputJump);
}

TEST_F(Controller, TheBodyCrouchesOnTheGroundBeforeItLeavesShorterOnTheRun) {
    struct Case {
        bool running;
        float windUp;
    };
    for (const Case c : {Case{true, PlayerInputControllerC::kRunningJumpWindUp},
                         Case{false, PlayerInputControllerC::kJumpWindUp}}) {
        SCOPED_TRACE(c.running ? "running" : "standing");
        // The running flag is set directly instead of by a real run, so the cat stays in place and
        // just the wind-up differs.
        game::JoystickEvent::Run = c.running;
        ASSERT_TRUE(motor.grounded);
        const float floor = cat.transform().position().y;
        // Taken before the frame that sees the key, so the measured time includes that frame.
        const double pressed = world.time().time;
        input.pressKey("Space");
        frame();
        input.releaseKey("Space");
        ASSERT_TRUE(control.alwJump) << "the press is taken at once";
        // Stays at -1 if the cat has not left the ground within 60 frames, and the lower limit
        // below then fails the test.
        double leftAt = -1.0;
        for (int i = 0; i < 60 && leftAt < 0.0; ++i) {
            // Two centimetres of rise count as leaving; smaller movements may come from standing
            // on the ground.
            if (cat.transform().position().y > floor + 0.02f) {
                leftAt = world.time().time - pressed;
            } else {
                EXPECT_FALSE(motor.inputJump) << "still crouching";
            }
            frame();
        }
        const double step = world.time().deltaTime;
        EXPECT_GE(leftAt, c.windUp - step);
        // Positions are seen once per frame, so the measured moment may be a step early or up to
        // two steps late.
        EXPECT_LE(leftAt, c.windUp + 2.0 * step);
        // Down again and standing before the next case.
        for (int i = 0; i < 400 && (control.alwJump || !motor.grounded); ++i) {
            frame();
        }
        frames(10);
    }
    game::JoystickEvent::Run = false;
}

TEST_F(Controller, SprintNeedsStaminaAndDefaultDrainEmptiesItInOneStep) {
    input.pressKey("Left Shift");
    input.pressKey("W");
    control.stamina = 0.0f;
    frames(3);
    EXPECT_FALSE(control.sprint) << "no sprint on an empty gauge";

    // The button is still down from before, and filling the gauge is enough to start, because no
    // sprint has yet run under this press. After one has run dry, further down, holding the button
    // is no longer enough.
    control.stamina = control.maxStamina;
    frame();
    ASSERT_TRUE(control.sprint);
    // The motor gets the sprint speed a frame after the flag goes up.
    frame();
    EXPECT_EQ(motor.movement.maxForwardSpeed, control.sprintSpeed);
    frames(2); // 0.06 s: one drain of 1 after 0.04 s
    // A single drain of 1 empties the gauge, so the default maximum is no more than one point.
    EXPECT_EQ(control.stamina, 0.0f);
    frame();
    EXPECT_FALSE(control.sprint) << "an empty gauge ends the sprint";
    EXPECT_EQ(motor.movement.maxForwardSpeed, control.walkSpeed);
    // Still held: no new sprint until the button is pressed again, even once stamina is back.
    seconds(2.0f);
    EXPECT_EQ(control.stamina, control.maxStamina);
    EXPECT_FALSE(control.sprint);
    input.releaseKey("Left Shift");
    // A frame with the button up is needed between release and press, so that the controller sees
    // a new press and not a button held throughout.
    frame();
    input.pressKey("Left Shift");
    frame();
    EXPECT_TRUE(control.sprint);
}

TEST_F(Controller, ReleasingSprintEndsItAndStaminaComesBackPointByPoint) {
    control.maxStamina = 10.0f;
    control.stamina = 10.0f;
    control.useStamina = 0.1f;
    control.staminaRecover = 0.5f;
    input.pressKey("Left Shift");
    input.pressKey("W");
    seconds(0.55f);
    EXPECT_TRUE(control.sprint);
    // One point per 0.1 s over 0.55 s takes about five of the ten; the tolerance of one covers
    // where the frames fall.
    EXPECT_NEAR(control.stamina, 5.0f, 1.0f);
    input.releaseKey("Left Shift");
    frame();
    EXPECT_FALSE(control.sprint);
    const float low = control.stamina;
    seconds(0.6f); // first point after 0.5 s
    EXPECT_EQ(control.stamina, low + 1.0f);
    seconds(0.5f); // then one per 0.48 s
    // By now 1.1 s have passed since the low: the points came at about 0.5 and 0.98 s, and a third
    // would be due near 1.46 s.
    EXPECT_EQ(control.stamina, low + 2.0f);
}

TEST_F(Controller, StaminaRecoveryClampsAtTheMaximum) {
    control.maxStamina = 3.0f;
    control.stamina = 1.5f;
    control.recover = true;
    // Called directly, so each call adds one point without waiting: 1.5 becomes 2.5, and the next
    // would be 3.5 but is held at 3. Reaching the maximum also ends the recovery and clears its
    // timer.
    control.StaminaRecovery();
    EXPECT_EQ(control.stamina, 2.5f);
    EXPECT_NEAR(control.recoverStamina, 1.38f, 1e-6f);
    control.StaminaRecovery();
    EXPECT_EQ(control.stamina, 3.0f);
    EXPECT_FALSE(control.recover);
    EXPECT_EQ(control.recoverStamina, 0.0f);
}

TEST_F(Controller, KeysAndStickSteerRelativeToTheViewAndTheCatFacesItsWay) {
    // The view looks along a heading of 30 degrees; each push is expected to send the cat that
    // many degrees further round (clockwise from above), facing where it goes.
    GameObject& rigObject = world.createObject("CameraRig", &model.transform());
    auto& rig = rigObject.addComponent<game::CFPPRotate>();
    // No recentring, or the view would drift from 30 degrees and the expected headings with it.
    rig.recentreSpeed = 0.0f;
    steering.moveScale = 0.5f;
    struct Case {
        std::vector<const char*> keys;
        Vec2 stick; // used when no keys
        float relative;
    };
    // The angle is added to the view's heading: W and A together give -45, so the cat has to go
    // towards -15. Opposite stick directions follow the same rule, with x to the right and y
    // ahead.
    const Case cases[] = {
        {{"W"}, {}, 0.0f},         {{"D"}, {}, 90.0f},          {{"S"}, {}, 180.0f},
        {{"A"}, {}, -90.0f},       {{"W", "D"}, {}, 45.0f},     {{"W", "A"}, {}, -45.0f},
        {{"S", "D"}, {}, 135.0f},  {{"S", "A"}, {}, -135.0f},   {{}, {0.0f, 1.0f}, 0.0f},
        {{}, {1.0f, 0.0f}, 90.0f}, {{}, {-0.6f, 0.6f}, -45.0f},
    };
    for (const Case& c : cases) {
        const std::string name = c.keys.empty() ? "stick" : c.keys.front();
        SCOPED_TRACE(name + " " + std::to_string(c.relative));
        // No case expects this starting heading. The nearest is S with A at -105, five degrees
        // away and outside the tolerance of three, so a cat that does not turn fails each time.
        cat.transform().setRotation(eulerDegrees({0, -100, 0}));
        rig.setHeading(30.0f);
        for (const char* k : c.keys) {
            input.pressKey(k);
        }
        if (c.keys.empty()) {
            holdStick(c.stick);
        }
        // The first 30 frames let the cat turn and pick up speed; just the next 30 are measured.
        frames(30);
        const Vec3 from = cat.transform().position();
        frames(30);
        Vec3 moved = cat.transform().position() - from;
        moved.y = 0.0f;
        // Without real movement the heading computed from it would mean nothing.
        ASSERT_GT(glm::length(moved), 0.5f);
        const float expected = 30.0f + c.relative;
        EXPECT_NEAR(deltaAngle(expected, game::flatHeading(moved)), 0.0f, 3.0f);
        EXPECT_NEAR(deltaAngle(expected, game::flatHeading(cat.transform().forward())), 0.0f, 3.0f);
        EXPECT_NEAR(deltaAngle(30.0f, rig.heading()), 0.0f, 1e-3f) << "the view stays put";
        for (const char* k : c.keys) {
            input.releaseKey(k);
        }
        if (c.keys.empty()) {
            releaseStick();
        }
        // Lets the cat stop before it is turned round for the next case.
        frames(40);
    }
}

TEST_F(Controller, AFullPushWalksAtTheJoystickSpeed) {
    steering.moveScale = 0.5f;
    holdStick({0, 1});
    // Half a second to reach full speed, so that the start does not shorten the measured second.
    frames(25);
    const Vec3 a = cat.transform().position();
    frames(50);
    // 6 × 0.5 units a second for 1 s.
    EXPECT_NEAR(glm::length(cat.transform().position() - a), 3.0f, 0.15f);
}

TEST(ControllerFailure, WithoutLevelPanelsTheFrameStopsAtOnce) {
    LogCapture log;
    player_test::PlayerLevel level;
    level.world.destroy(level.manager);
    level.frame();
    // Clears the speeds by hand; a working controller would set them to 60 and 6 again within a
    // frame, so zeros after three frames show that it stopped before that.
    level.stick.setSpeeds(0.0f, 0.0f);
    level.frames(3);
    EXPECT_TRUE(log.contains("guiFunc is not assigned"));
    EXPECT_EQ(level.speeds(), Vec2(0, 0)) << "no speeds applied";
}

TEST(ControllerFailure, WithoutJoystickWalkAndRunDoNothingAxisZeroReports) {
    LogCapture log;
    player_test::PlayerLevel level;
    level.world.destroy(level.stickObject);
    level.frames(3);
    level.control.Walk();
    level.control.Run();
    // This one is expected to report the absent stick, so it runs guarded and its message is
    // looked for in the log. Walk and Run are called bare, as they simply have to return.
    level.world.guarded([&] { level.control.JoystickAxisZero(); });
    EXPECT_TRUE(log.contains("stick is not assigned"));
}

} // namespace

namespace {

TEST_F(Controller, WalkingIntoADragableBodyPushesIt) {
    GameObject& crate = box("crate", {0, 0.5f, 1.6f}, {1, 1, 1});
    // The tag is what lets the cat push the body. The rock has the same size and mass but stands
    // six units to the side, so it shows that bodies do not shift by themselves.
    crate.setTag("Dragable");
    auto& body = crate.addComponent<Rigidbody>();
    body.setMass(1.0f);
    GameObject& rock = box("rock", {6, 0.5f, 1.6f}, {1, 1, 1});
    rock.addComponent<Rigidbody>().setMass(1.0f);
    // Both bodies settle before the starting position is read, so settling is not taken for a
    // push.
    frames(10);
    const float z0 = crate.transform().position().z;
    holdStick({0, 1});
    seconds(2.0f);
    releaseStick();
    EXPECT_GT(crate.transform().position().z - z0, 0.3f);
    EXPECT_NEAR(rock.transform().position().z, 1.6f, 0.01f) << "untouched";
}

TEST_F(Controller, TheOnScreenRunButtonWorksTheRunToggle) {
    GameObject& runButton = world.createObject("RunButton");
    auto& button = runButton.addComponent<VirtualButton>();
    button.name = "Run";
    button.anchor = ScreenAnchor::Center;
    frame();
    // Asks the button where it is on this screen, so the touch hits it whatever its size or
    // anchor.
    const Vec2 at = button.centre(input.screenSize());
    input.touchDown(7, at);
    frame();
    // Same finger number as the touch down, with a frame between them, so the two make up one
    // press.
    input.touchUp(7, at);
    frame();
    EXPECT_TRUE(PlayerInputControllerC::FastRun);
    // One more frame, because the speeds follow the toggle a frame later.
    frame();
    EXPECT_EQ(speeds(), Vec2(70, 20));
    PlayerInputControllerC::FastRun = false;
}

TEST(ClipSet, MissingClipsAreReportedOnceAndNothingBreaks) {
    LogCapture log;
    player_test::PlayerLevel level;
    level.clips.jump = "Pounce";
    level.frames(2);
    level.input.pressKey("Space");
    // The key is held for 1.2 s, longer than one jump of 0.7 s, and still the clip that does not
    // exist may be named just once in the log. The flag checked at the end shows that a jump also
    // finishes without its clip.
    level.frames(60);
    level.input.releaseKey("Space");
    level.frames(60);
    EXPECT_EQ(log.count("Pounce"), 1u);
    EXPECT_FALSE(level.control.alwJump);
}

TEST(StrideMatchSpeeds, ClipsPlayAtThePaceTheyCover) {
    game::StrideMatch stride;
    // Clip speed is the pace of the cat over the pace the clip covers: 1.5 / 0.75 is 2. The next
    // two, about 0.13 and 5, are held at the lower and upper limit, and a clip that covers no
    // ground plays at normal speed instead of dividing by zero.
    EXPECT_FLOAT_EQ(stride.clipSpeed(1.5f, 0.75f), 2.0f);
    EXPECT_FLOAT_EQ(stride.clipSpeed(0.1f, 0.75f), stride.minClipSpeed);
    EXPECT_FLOAT_EQ(stride.clipSpeed(30.0f, 6.0f), stride.maxClipSpeed);
    EXPECT_FLOAT_EQ(stride.clipSpeed(3.0f, 0.0f), 1.0f);
}

} // namespace

namespace {

TEST_F(Controller, HiddenMidJumpTheCatCanJumpAgainWhenShown) {
    input.pressKey("Space");
    frame();
    input.releaseKey("Space");
    frames(5);
    ASSERT_TRUE(control.alwJump);
    // Hidden five frames into the jump for 1.2 s, longer than a jump lasts. If the jump flag
    // survived this, the cat could never start another one, so after showing it again both flags
    // have to be down and a new press has to work at once.
    cat.setActive(false);
    frames(60);
    cat.setActive(true);
    frames(30);
    EXPECT_FALSE(control.alwJump);
    EXPECT_FALSE(motor.inputJump);
    input.pressKey("Space");
    frame();
    EXPECT_TRUE(control.alwJump);
    input.releaseKey("Space");
}

TEST_F(Controller, ASprintStartedAgainDrainsAtTheOneRate) {
    control.maxStamina = 100.0f;
    control.stamina = 100.0f;
    control.useStamina = 0.1f;
    input.pressKey("W");
    input.pressKey("Left Shift");
    frames(3);
    // Ends the first sprint after three frames and starts a second one right away, which would
    // expose a drain left running from the first.
    input.releaseKey("Left Shift");
    frame();
    input.pressKey("Left Shift");
    frame();
    ASSERT_TRUE(control.sprint);
    const float s0 = control.stamina;
    seconds(1.0f);
    // One drain costs a point each 0.1 s, so 10 in the second; two running side by side would take
    // about 20.
    EXPECT_NEAR(s0 - control.stamina, 10.0f, 1.0f);
}

} // namespace
