/*
 * Tests how a push on the movement stick turns into an animation clip, footprints and tutorial
 * progress. Most tests call the listener's move and release handlers directly, and one drives the
 * device stick and the keys to show that the same handlers are reached that way. The run toggle
 * and the listener's walk and run flags are static and outlive a fixture, so a test that switches
 * the toggle on has to switch it off at its end. The last fixture adds tutorial pages, which stick
 * releases, the run button and the tutorial jump move forward.
 */
#include "player_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using game::JoystickEvent;
using game::PlayerInputControllerC;

namespace {

struct Push : testing::Test, player_test::PlayerLevel {
    Push() { frames(3); }
};

TEST_F(Push, ClipAndFootprintByPushAndRunToggle) {
    struct Case {
        bool fastRun;
        float y;
        const char* clip;
        const char* footprint; // nullptr: none asked for
    };
    // The toggle alone picks the clip, while the push, by its size and not its sign, picks the
    // footprint: below 0.5 it is "Walking", from 0.5 on "Running". A light push with the run
    // toggle on asks for no footprint.
    const Case cases[] = {
        {false, 0.3f, "Walk", "Walking"}, {false, -0.3f, "Walk", "Walking"},
        {false, 0.5f, "Walk", "Running"}, {false, 1.0f, "Walk", "Running"},
        {true, 0.3f, "Run", nullptr},     {true, 0.5f, "Run", "Running"},
        {true, -1.0f, "Run", "Running"},
    };
    for (const Case& c : cases) {
        // Back to idle, with the trail allowed and its wait at zero, so that a mark from the case
        // before cannot hold back this one.
        listener.onJoystickRelease("Move_Turn_Joystick1");
        trail.allowTrail = true;
        trail.time = 0.0f;
        const int foot = trail.foot;
        PlayerInputControllerC::FastRun = c.fastRun;
        listener.onJoystickMove("Move_Turn_Joystick1", {0.0f, c.y});
        EXPECT_EQ(locomotion(), c.clip) << c.fastRun << " " << c.y;
        // The foot changes with each mark, so a changed value tells that one was drawn.
        EXPECT_EQ(trail.foot != foot, c.footprint != nullptr) << c.fastRun << " " << c.y;
        if (c.footprint) {
            // Drawing a mark starts the 0.3 s wait before the next one.
            EXPECT_FLOAT_EQ(trail.time, 0.3f);
        }
        EXPECT_EQ(JoystickEvent::Run, c.fastRun);
        EXPECT_EQ(JoystickEvent::walk, !c.fastRun);
        // Applies to the case with a push of 0.3: the run clip is kept but slowed to 0.7.
        if (c.fastRun && std::abs(c.y) < 0.5f) {
            EXPECT_FLOAT_EQ(animation["Run"].speed(), 0.7f);
        }
    }
    // Static, so left on it would make later tests start in a run.
    PlayerInputControllerC::FastRun = false;
}

TEST_F(Push, OtherJoysticksAndRestMoveNothingReleaseIdles) {
    listener.onJoystickMove("Move_Turn_Joystick2", {0.0f, 1.0f});
    listener.onJoystickMove("Move_Turn_Joystick1", {0.0f, 0.0f});
    // A push that is not a number has to count as rest, like the zero push before it.
    listener.onJoystickMove("Move_Turn_Joystick1", {0.0f, NAN});
    EXPECT_EQ(locomotion(), "Idle");
    EXPECT_EQ(trail.foot, 0);
    listener.onJoystickMove("Move_Turn_Joystick1", {0.0f, 1.0f});
    EXPECT_TRUE(JoystickEvent::walk);
    listener.onJoystickRelease("Move_Turn_Joystick1");
    EXPECT_FALSE(JoystickEvent::walk);
    EXPECT_EQ(locomotion(), "Idle");
}

TEST_F(Push, NothingChangesDuringAJump) {
    // Sets the jump flag by hand; the listener has to notice it, mark itself as jumping and leave
    // clip and walk flag alone.
    control.alwJump = true;
    listener.onJoystickMove("Move_Turn_Joystick1", {0.0f, 1.0f});
    EXPECT_TRUE(listener.isJumping);
    EXPECT_EQ(locomotion(), "Idle");
    EXPECT_FALSE(JoystickEvent::walk);
}

TEST_F(Push, TheDeviceJoystickSendsMovesWhileDeflectedAndOneRelease) {
    holdStick({0.0f, 1.0f});
    frame();
    EXPECT_EQ(locomotion(), "Walk");
    releaseStick();
    frame();
    EXPECT_EQ(locomotion(), "Idle");
    // Keys drive the same stick.
    input.pressKey("W");
    frames(5);
    EXPECT_EQ(locomotion(), "Walk");
}

TEST(Footprints, MarksAtMostEveryThreeTenthsLeftAndRight) {
    // The two sides of the limit: after 0.1 s the second mark is dropped, after 0.3 s it is drawn.
    for (float gap : {0.1f, 0.3f}) {
        player_test::PlayerLevel level;
        level.frames(2);
        const Vec3 at = level.cat.transform().position();
        level.trail.drawFootprint("Walking");
        level.seconds(gap);
        level.trail.drawFootprint("Walking");
        level.frame();
        std::vector<float> xs;
        for (auto* o : level.world.roots()) {
            if (o->name() == "PlayerFootprint(Clone)") {
                // Sideways offset from where the cat stood: the first mark lies at +0.2, the
                // second at -0.2. The checks by index below rely on roots() listing the marks in
                // the order they were drawn.
                xs.push_back(o->transform().position().x - at.x);
                EXPECT_NEAR(o->transform().position().y - at.y, 0.2f, 1e-4f);
            }
        }
        if (gap < 0.3f) {
            ASSERT_EQ(xs.size(), 1u);
            EXPECT_NEAR(xs[0], 0.2f, 1e-4f);
        } else {
            ASSERT_EQ(xs.size(), 2u);
            EXPECT_NEAR(xs[0], 0.2f, 1e-4f);
            EXPECT_NEAR(xs[1], -0.2f, 1e-4f);
        }
    }
}

TEST(Footprints, MarksFaceAwayFromTheHeadingAndFadeAway) {
    player_test::PlayerLevel level;
    level.cat.transform().setRotation(eulerDegrees({0, 30, 0}));
    level.trail.drawFootprint("Running");
    level.frame();
    GameObject* mark = level.world.find("PlayerFootprint(Clone)");
    ASSERT_NE(mark, nullptr);
    // The heading of 30 turned by 180 gives 210. Comparing through deltaAngle accepts the same
    // direction written as -150.
    EXPECT_NEAR(deltaAngle(mark->transform().eulerAngles().y, 210.0f), 0.0f, 0.01f);
    level.seconds(13.0f);
    EXPECT_EQ(level.world.find("PlayerFootprint(Clone)"), nullptr);
}

} // namespace

namespace {

// The tutorial counts its pages in `progress`; with no pages each call ends it.
struct TutorialPush : testing::Test, player_test::PlayerLevel {
    // The pages are filled in after the first frames, so progress has somewhere to go and each
    // advance can be counted.
    TutorialPush() : PlayerLevel(0) {
        frames(3);
        tutorials.pages = {world.createObject("Page0").handle(),
                           world.createObject("Page1").handle(),
                           world.createObject("Page2").handle()};
        tutorials.tutorialPanel = world.createObject("Panel").handle();
        tutorials.IntObj = world.createObject("Intro").handle();
        tutorials.joystick = stickObject.handle();
    }
};

TEST_F(TutorialPush, ReleasingTheStickAdvancesTheTutorialPageOneThenLater) {
    tutorials.progress = 1;
    listener.onJoystickMove("Move_Turn_Joystick1", {0.0f, 1.0f});
    listener.onJoystickRelease("Move_Turn_Joystick1");
    EXPECT_EQ(tutorials.progress, 2) << "at once on page 1";
    // Set by the first release; from then on a release takes the delayed way tested next.
    EXPECT_TRUE(listener.tutorial1);
    // The next release schedules one more page 1.5 s later.
    listener.onJoystickRelease("Move_Turn_Joystick1");
    // Read after the release, so the checks count from there: nothing by 1.4 s, one page by 1.6 s.
    const int now = tutorials.progress;
    seconds(1.4f);
    EXPECT_EQ(tutorials.progress, now);
    seconds(0.2f);
    EXPECT_EQ(tutorials.progress, now + 1);
}

TEST_F(TutorialPush, TheRunButtonAndTheTutorialJumpAdvanceTheTutorial) {
    const int before = tutorials.progress;
    control.RunWalkToggle();
    EXPECT_EQ(tutorials.progress, before + 1);
    control.TutorialJump();
    // The run toggle counts at once, whereas the page for the jump is looked for after a frame.
    frame();
    EXPECT_EQ(tutorials.progress, before + 2);
    EXPECT_FALSE(control.tutorial1);
    EXPECT_TRUE(control.alwJump) << "the tutorial jump is a real jump";
    PlayerInputControllerC::FastRun = false;
}

} // namespace
