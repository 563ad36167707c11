#include "engine/core/world.h"
#include "game/story/cutscene_manager.h"

#include <gtest/gtest.h>

using namespace engine;
using game::CutsceneManager;

namespace {

struct Flight : testing::Test {
    World world;
    GameObject& actor = world.createObject("Actor0");
    GameObject& start = world.createObject("Start0");
    GameObject& camObject = world.createObject("CutSceneCam");
    CutsceneManager& cam = camObject.addComponent<CutsceneManager>();

    Flight() {
        cam.speed = 6.0f;
        cam.scene = {{actor.handle(), start.handle()}};
        actor.transform().setPosition({2, 1, 3});
    }
    void seconds(float s) {
        const float dt = 1.0f / 60.0f;
        for (int i = 0; i < static_cast<int>(s / dt + 0.5f); ++i) {
            world.step(dt);
        }
    }
    float gap() const {
        return glm::distance(camObject.transform().position(), actor.transform().position());
    }
};

TEST_F(Flight, ClosesInAtItsSpeedWhileFarAway) {
    start.transform().setPosition({2, 9, -37}); // about 40.8 from the actor
    const float from = glm::distance(start.transform().position(), actor.transform().position());
    cam.StartCutscene(0, 3.0f);
    seconds(1.0f);
    EXPECT_NEAR(gap(), from - 6.0f, 0.15f);
    EXPECT_NEAR(angleBetween(camObject.transform().forward(),
                             actor.transform().position() - camObject.transform().position()),
                0.0f, 0.5f);
}

// A start point nearer than the flight's length: the camera used to fly on into the actor and
// sit inside it, its look-at spinning round the point, until it was hidden.
TEST_F(Flight, NeverEndsInsideTheActor) {
    struct Case {
        Vec3 start;
        float time;
    };
    for (const Case& c :
         {Case{{4.8f, 16.3f, -0.7f}, 3.0f}, Case{{0, 1, 3}, 4.0f}, Case{{2, 1.5f, 3.2f}, 6.0f}}) {
        camObject.setActive(true);
        start.transform().setPosition(c.start);
        cam.StartCutscene(0, c.time);
        for (int i = 0; i < static_cast<int>((c.time - 0.5f) * 60.0f) - 1; ++i) {
            world.step(1.0f / 60.0f);
            EXPECT_GE(gap(), std::min(cam.stopDistance,
                                      glm::distance(c.start, actor.transform().position())) -
                                 1e-3f);
        }
        EXPECT_TRUE(cam.started);
        if (glm::distance(c.start, actor.transform().position()) > cam.stopDistance) {
            EXPECT_NEAR(gap(), cam.stopDistance, 1e-3f);
            EXPECT_NEAR(
                angleBetween(camObject.transform().forward(),
                             actor.transform().position() - camObject.transform().position()),
                0.0f, 0.5f);
        }
        seconds(1.6f);
        EXPECT_FALSE(camObject.activeSelf());
    }
}

} // namespace

namespace {

// Half a second or less is no flight: the camera stays on its start point and goes 1 s later.
TEST_F(Flight, AShortTimeGivesNoFlightAndHidesTheCameraASecondLater) {
    start.transform().setPosition({2, 9, -37});
    for (float time : {0.5f, 0.2f, 0.0f}) {
        camObject.setActive(true);
        cam.StartCutscene(0, time);
        EXPECT_FALSE(cam.started) << time;
        seconds(0.9f);
        EXPECT_EQ(camObject.transform().position(), start.transform().position()) << time;
        EXPECT_TRUE(camObject.activeSelf()) << time;
        seconds(0.2f);
        EXPECT_FALSE(camObject.activeSelf()) << time;
    }
}

// Several waits in one frame: each restarts from the start point, the shortest ends the flight
// and the first to finish hides the camera.
TEST_F(Flight, SeveralWaitsInOneFrameFlyUntilTheShortestEnds) {
    start.transform().setPosition({2, 9, -37});
    cam.StartCutscene(0, 4.0f);
    cam.StartCutscene(0, 2.0f);
    cam.StartCutscene(0, 6.0f);
    EXPECT_EQ(camObject.transform().position(), start.transform().position());
    seconds(1.4f);
    EXPECT_TRUE(cam.started);
    seconds(0.2f); // 1.6 s: past the shortest flight's 1.5
    EXPECT_FALSE(cam.started);
    const Vec3 stoppedAt = camObject.transform().position();
    seconds(0.8f);
    EXPECT_EQ(camObject.transform().position(), stoppedAt);
    EXPECT_TRUE(camObject.activeSelf());
    seconds(0.2f); // 2.6 s: the shortest sequence's hiding at 2.5
    EXPECT_FALSE(camObject.activeSelf());
    seconds(4.0f);
    EXPECT_FALSE(camObject.activeSelf()) << "the longer sequences do not bring it back";
}

} // namespace
