/*
 * Checks how an Animation turns passing time into clip times, weights and a pose. The tests start
 * clips on fresh two-part models, tick the component by hand and compare the yaw of the body or
 * head. The clips turn evenly from one yaw to another, so an expected angle is the share of the
 * clip that has passed, scaled by weight. Clips on one layer replace or share with each other,
 * while a separate layer lets them run side by side. The last test leaves the ticking to
 * AnimationSystem through the world's step.
 */
#include "engine/animation/animation_system.h"
#include "engine/core/log.h"
#include "two_part_model.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace animtest;

namespace {

struct WrapCase {
    WrapMode mode;
    float elapsed;
    bool playing;
    float yaw; // body yaw of a 0 -> 90 degree clip of 1 s
};

class WrapModes : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapModes, TimePastTheEnd) {
    const WrapCase c = GetParam();
    TwoPartModel m;
    m.anim.addClip(yawClip("Turn", "body", 0.0f, 90.0f));
    m.anim["Turn"].setWrapMode(c.mode);
    ASSERT_TRUE(m.anim.play("Turn"));
    // Small steps cross the clip's end partway through, so a stopped clip must also keep its last
    // frame through the ticks that follow. The margin keeps rounding from adding a step.
    for (float t = 0.0f; t < c.elapsed - 1e-4f; t += 0.05f) {
        m.anim.tick(0.05f);
    }
    EXPECT_EQ(m.anim.isPlaying("Turn"), c.playing);
    EXPECT_EQ(m.anim.isPlaying(), c.playing);
    EXPECT_NEAR(yawOf(m.body), c.yaw, 0.05f);
}

// At 1.25 s Loop is 0.25 into its second round, 22.5 degrees, while PingPong is on its way back at
// 0.75, 67.5 degrees. ClampForever holds 90 and still counts as playing, unlike Once.
INSTANTIATE_TEST_SUITE_P(
    Animation, WrapModes,
    ::testing::Values(WrapCase{WrapMode::Once, 0.5f, true, 45.0f},
                      // Shows its last frame as it stops; nothing plays afterwards.
                      WrapCase{WrapMode::Once, 1.25f, false, 90.0f},
                      WrapCase{WrapMode::Loop, 1.25f, true, 22.5f},
                      WrapCase{WrapMode::Loop, 3.5f, true, 45.0f},
                      WrapCase{WrapMode::PingPong, 1.25f, true, 67.5f},
                      WrapCase{WrapMode::ClampForever, 1.25f, true, 90.0f},
                      WrapCase{WrapMode::ClampForever, 6.0f, true, 90.0f}));

// A clip's own mode outranks the player's. A clip without one follows the player even when the
// player's mode is set after the clip was added.
TEST(Animation, WrapModeFallsBackFromClipToPlayerToOnce) {
    TwoPartModel m;
    m.anim.addClip(yawClip("Own", "body", 0, 90, 1.0f, WrapMode::Loop));
    m.anim.addClip(yawClip("Plain", "body", 0, 90));
    EXPECT_EQ(m.anim["Own"].wrapMode(), WrapMode::Loop);
    EXPECT_EQ(m.anim["Plain"].wrapMode(), WrapMode::Once);
    m.anim.setWrapMode(WrapMode::ClampForever);
    EXPECT_EQ(m.anim["Own"].wrapMode(), WrapMode::Loop);
    EXPECT_EQ(m.anim["Plain"].wrapMode(), WrapMode::ClampForever);
}

struct FadeCase {
    float elapsed;
    float weightA, weightB;
    bool aPlaying;
    float yaw;
};

TEST(Animation, CrossFadeMovesWeightsAndStopsTheFadedClip) {
    // Weights move evenly over the 0.4 s fade: at 0.2 s each is 0.5 and the yaw is 0.5 * 0 + 0.5 *
    // 90 = 45. Once A reaches 0 it stops playing.
    const FadeCase cases[] = {{0.0f, 1.0f, 0.0f, true, 0.0f},
                              {0.2f, 0.5f, 0.5f, true, 45.0f},
                              {0.4f, 0.0f, 1.0f, false, 90.0f}};
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.elapsed);
        TwoPartModel m;
        m.anim.addClip(yawClip("A", "body", 0, 0, 1.0f, WrapMode::Loop));
        m.anim.addClip(yawClip("B", "body", 90, 90, 1.0f, WrapMode::Loop));
        m.anim.play("A");
        m.anim.tick(0.1f);
        m.anim.crossFade("B", 0.4f);
        // The first row ticks by 0, which must leave A with all the weight.
        m.anim.tick(c.elapsed);
        EXPECT_NEAR(m.anim["A"].weight(), c.weightA, 1e-4f);
        EXPECT_NEAR(m.anim["B"].weight(), c.weightB, 1e-4f);
        EXPECT_EQ(m.anim.isPlaying("A"), c.aPlaying);
        EXPECT_TRUE(m.anim.isPlaying("B"));
        EXPECT_NEAR(yawOf(m.body), c.yaw, 0.05f);
    }
}

TEST(Animation, CrossFadeFromNothingBlendsWithTheRestPose) {
    TwoPartModel m;
    // This turn is the rest pose that the clip's keys are added to.
    m.body.transform().setLocalEulerAngles({0, 10, 0});
    m.anim.addClip(yawClip("B", "body", 80, 80, 1.0f, WrapMode::Loop));
    // With nothing else playing, B is at half weight after 0.5 s and the rest pose fills the other
    // half.
    m.anim.crossFade("B", 1.0f);
    m.anim.tick(0.5f);
    // Keys are offsets from the rest pose: halfway from 10 to 10 + 80.
    EXPECT_NEAR(yawOf(m.body), 50.0f, 0.05f);
}

TEST(Animation, QueuedClipWaitsForTheLayerOrStartsAtOnce) {
    TwoPartModel m;
    m.anim.addClip(yawClip("Attack", "body", 0, 90, 1.0f, WrapMode::Once));
    m.anim.addClip(yawClip("Idle", "body", 0, 0, 1.0f, WrapMode::Loop));
    m.anim.addClip(yawClip("Hurt", "body/head", 0, 30, 0.5f, WrapMode::Once));
    // A layer of its own, so that playing Hurt later does not stop Idle.
    m.anim["Hurt"].setLayer(10);
    m.anim.play("Attack");
    m.anim.playQueued("Idle");
    // Attack lasts 1 s and is still running at 0.6, so the queue has to wait.
    m.anim.tick(0.6f);
    EXPECT_TRUE(m.anim.isPlaying("Attack"));
    EXPECT_FALSE(m.anim.isPlaying("Idle"));
    m.anim.tick(0.6f); // Attack ends; Idle takes over within the same frame
    EXPECT_FALSE(m.anim.isPlaying("Attack"));
    EXPECT_TRUE(m.anim.isPlaying("Idle"));
    // Attack ended 0.2 s before this tick did, but that remainder is not passed on: Idle starts
    // from 0.
    EXPECT_NEAR(m.anim["Idle"].time(), 0.0f, 1e-6f);

    // PlayNow rewinds a clip already running.
    m.anim.play("Hurt");
    m.anim.tick(0.3f);
    m.anim.playQueued("Hurt", QueueMode::PlayNow);
    EXPECT_TRUE(m.anim.isPlaying("Hurt"));
    EXPECT_NEAR(m.anim["Hurt"].time(), 0.0f, 1e-6f);
    EXPECT_TRUE(m.anim.isPlaying("Idle")); // other layer untouched
}

TEST(Animation, StopOneOrAllRewinds) {
    TwoPartModel m;
    m.anim.addClip(yawClip("Body", "body", 0, 90, 1.0f, WrapMode::Loop));
    m.anim.addClip(yawClip("Head", "body/head", 0, 90, 1.0f, WrapMode::Loop));
    // On the same layer, playing Head would have stopped Body.
    m.anim["Head"].setLayer(1);
    m.anim.play("Body");
    m.anim.play("Head");
    m.anim.tick(0.5f);
    m.anim.stop("Head");
    EXPECT_FALSE(m.anim.isPlaying("Head"));
    // Compared exactly, as stopping sets the time back to 0 rather than leaving it near.
    EXPECT_EQ(m.anim["Head"].time(), 0.0f);
    EXPECT_TRUE(m.anim.isPlaying("Body"));
    m.anim.stop();
    EXPECT_FALSE(m.anim.isPlaying());
    EXPECT_EQ(m.anim["Body"].time(), 0.0f);
}

TEST(Animation, PlayStopsItsLayerButKeepsARunningClipWhereItIs) {
    TwoPartModel m;
    m.anim.addClip(yawClip("Walk", "body", 0, 90, 1.0f, WrapMode::Loop));
    m.anim.addClip(yawClip("Run", "body", 0, 90, 1.0f, WrapMode::Loop));
    m.anim.play("Walk");
    m.anim.tick(0.25f);
    // Playing the clip that already runs is no restart: its time stays at 0.25.
    m.anim.play("Walk");
    EXPECT_NEAR(m.anim["Walk"].time(), 0.25f, 1e-6f);
    // Run shares Walk's layer, so it takes over at once with no fade.
    m.anim.play("Run");
    EXPECT_FALSE(m.anim.isPlaying("Walk"));
    EXPECT_TRUE(m.anim.isPlaying("Run"));
}

struct SpeedCase {
    float speed;
    float time;
    float normalized;
};

TEST(Animation, SpeedScalesTime) {
    // Time is speed times the 0.5 s tick, and normalized time is that over the 2 s length: 0.7 *
    // 0.5 = 0.35, and 0.35 / 2 = 0.175. The length itself does not change with speed.
    const SpeedCase cases[] = {{1.0f, 0.5f, 0.25f}, {2.0f, 1.0f, 0.5f}, {0.7f, 0.35f, 0.175f}};
    for (const SpeedCase& c : cases) {
        TwoPartModel m;
        m.anim.addClip(yawClip("Run", "body", 0, 90, 2.0f, WrapMode::Loop));
        m.anim["Run"].setSpeed(c.speed);
        m.anim.play("Run");
        m.anim.tick(0.5f);
        EXPECT_NEAR(m.anim["Run"].time(), c.time, 1e-5f);
        EXPECT_NEAR(m.anim["Run"].normalizedTime(), c.normalized, 1e-5f);
        EXPECT_EQ(m.anim["Run"].length(), 2.0f);
    }
}

// Layers are served from the top, each leaving the rest of the weight to those below. At layer 5
// and weight 0.5 the body gets 0.5 * 0 + 0.5 * 90 = 45. On one layer two full weights are shared
// out, (0 + 90) / 2 = 45.
struct LayerCase {
    int upperLayer;
    float upperWeight;
    float bodyYaw;
};

// "Low" holds the body at 90 on layer 0; "High" holds it at 0 and turns the head.
TEST(Animation, HigherLayersOverrideWhatTheyAnimate) {
    const LayerCase cases[] = {
        {5, 1.0f, 0.0f},   // full weight on a higher layer wins
        {5, 0.5f, 45.0f},  // half leaves half to the layer below
        {0, 1.0f, 45.0f},  // same layer: weights share out
        {-1, 1.0f, 90.0f}, // a lower layer only gets what is left
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.upperLayer);
        TwoPartModel m;
        m.anim.addClip(yawClip("Low", "body", 90, 90, 1.0f, WrapMode::Loop));
        auto high = yawClip("High", "body", 0, 0, 1.0f, WrapMode::Loop);
        ClipTrack head;
        head.path = "body/head";
        // A single key holds the head at 30 degrees for the whole clip.
        head.rotation.times = {0.0f};
        head.rotation.values = {eulerDegrees({0, 30, 0})};
        high->tracks.push_back(head);
        m.anim.addClip(high);
        m.anim["High"].setLayer(c.upperLayer);
        m.anim.play("Low");
        m.anim.blend("High", c.upperWeight, 0.0f); // leaves "Low" playing on any layer
        m.anim.tick(0.1f);
        EXPECT_NEAR(yawOf(m.body), c.bodyYaw, 0.05f);
        // Only "High" animates the head, so it takes the head alone whatever its layer.
        EXPECT_NEAR(yawOf(m.head), c.upperWeight * 30.0f, 0.05f);
    }
}

TEST(Animation, UnknownClipIsOneLogLineAndNoEffect) {
    LogCapture capture;
    TwoPartModel m;
    m.anim.addClip(yawClip("Idle", "body", 0, 0));
    EXPECT_FALSE(m.anim.play("Fly"));
    EXPECT_FALSE(m.anim.crossFade("Fly"));
    // Indexing by an unknown name still gives something that can be set, without creating a clip.
    m.anim["Fly"].setSpeed(3.0f);
    EXPECT_FALSE(m.anim.isPlaying("Fly"));
    // The two failed plays, the indexing and the query add up to one line.
    EXPECT_EQ(capture.count("Fly"), 1u);
    EXPECT_TRUE(capture.contains("model"));
}

TEST(Animation, MissingPartIsLoggedAndTheRestStillAnimates) {
    LogCapture capture;
    // Made after the capture, because the missing part is logged as soon as the clip is added.
    TwoPartModel m;
    auto clip = yawClip("Wag", "body", 0, 90);
    // Only the track of this second clip is wanted: it is copied into Wag, whose other track must
    // keep working.
    clip->tracks.push_back(yawClip("x", "body/tail_0", 0, 90)->tracks[0]);
    m.anim.addClip(clip);
    EXPECT_EQ(capture.count("body/tail_0"), 1u);
    ASSERT_EQ(m.anim.player().missingParts().size(), 1u);
    m.anim.play("Wag");
    m.anim.tick(0.5f);
    EXPECT_NEAR(yawOf(m.body), 45.0f, 0.05f);
}

TEST(Animation, TheSystemAnimatesShownObjectsAfterUpdate) {
    TwoPartModel m;
    AnimationSystem system;
    system.attach(m.world);
    EXPECT_EQ(m.world.services().get<AnimationSystem>(), &system);
    m.anim.addClip(yawClip("Turn", "body", 0, 90, 1.0f, WrapMode::Loop));
    m.anim.play("Turn");
    // No tick by hand: the step reaches the Animation through the attached system. 0.25 s of a 1 s
    // clip is 22.5 degrees.
    m.world.step(0.25f);
    EXPECT_NEAR(yawOf(m.body), 22.5f, 0.05f);
    m.model.setActive(false);
    m.world.step(0.25f);
    // A hidden model's clip stands still; it does not gather the time it missed.
    EXPECT_NEAR(m.anim["Turn"].time(), 0.25f, 1e-5f);
    // Stopped before the model is shown again, so the next step tests a visible model with no time
    // passing.
    m.world.setTimeScale(0.0f);
    m.model.setActive(true);
    m.world.step(0.25f);
    EXPECT_NEAR(m.anim["Turn"].time(), 0.25f, 1e-5f);
    // The system is declared after the model and is destroyed first, so it must leave the world
    // while both still exist.
    system.detach(m.world);
}

} // namespace
