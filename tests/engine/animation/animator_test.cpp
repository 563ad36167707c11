/*
 * Drives an Animator on a two-part model with a controller written as JSON, and checks the state
 * it is in, whether it is blending and which way the body points. The fixture fills a clip library
 * and a controller library, offers both as world services, then adds the Animator and gives it the
 * controller's name. Time passes only when a test calls run, so the expected states follow from
 * the clip lengths and durations given here. The last test needs no model: it hands broken
 * controllers to the parser and looks for the right message.
 */
#include "engine/animation/animator.h"
#include "engine/animation/clip_set.h"
#include "engine/core/log.h"
#include "two_part_model.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace animtest;

namespace {

// Idle, Run, Attack and Death name no clip and go by the clip of their own name in the set, while
// Sprint borrows Run at double speed. The "clips" entry has to match the name of the set built in
// SetUp.
const char* kController = R"({
  "clips": "test_cat", "defaultState": "Idle",
  "parameters": {"run": false, "dead": false, "attack": "trigger", "speed": 0.0},
  "states": {"Idle": {}, "Run": {"speed": 1.5}, "Attack": {"loop": false},
             "Death": {"loop": false}, "Sprint": {"clip": "Run", "speed": 2}},
  "transitions": [
    {"from": "Idle", "to": "Run", "conditions": [{"param": "run"}], "duration": 0.2},
    {"from": "Run", "to": "Idle", "conditions": [{"param": "run", "equals": false}],
     "duration": 0.2},
    {"from": "Run", "to": "Sprint", "conditions": [{"param": "speed", "greater": 5}]},
    {"from": "Any", "to": "Attack", "conditions": [{"param": "attack"}], "duration": 0.1},
    {"from": "Attack", "to": "Idle", "exitTime": 1.0, "duration": 0.1},
    {"from": "Any", "to": "Death", "conditions": [{"param": "dead"}], "duration": 0.1}]})";

struct AnimatorFixture : ::testing::Test {
    TwoPartModel m;
    // The folder is not meant to exist, so the libraries offer what SetUp adds to them.
    ClipLibrary clips{"/nonexistent"};
    AnimatorControllerLibrary controllers{"/nonexistent"};
    Animator* animator = nullptr;

    void SetUp() override {
        auto set = std::make_shared<ClipSet>();
        set->name = "test_cat";
        set->clips["Idle"] = yawClip("Idle", "body", 0, 0, 1.0f);
        set->clips["Run"] = yawClip("Run", "body", 0, 90, 0.5f);
        // Attack turns the head and leaves the body alone; the other clips act on the body.
        set->clips["Attack"] = yawClip("Attack", "body/head", 0, 40, 0.5f);
        set->clips["Death"] = yawClip("Death", "body", 0, 180, 1.0f);
        clips.add(set);
        // The JSON holds no name for the controller; the "cat" asked for below comes from this
        // path.
        auto parsed = parseAnimatorController(kController, "animators/cat.json");
        ASSERT_TRUE(parsed) << parsed.error;
        controllers.add(parsed.controller);
        m.world.services().provide<ClipLibrary>(&clips);
        m.world.services().provide<AnimatorControllerLibrary>(&controllers);
        animator = &m.model.addComponent<Animator>();
        animator->setControllerName("cat");
    }
    void run(float seconds) {
        // The small margin keeps rounding in the sum from adding a step: 0.3 s is six steps. A
        // time that is no multiple of 0.05 is rounded up to the next step.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
            animator->tick(0.05f);
        }
    }
};

TEST_F(AnimatorFixture, BoolParametersDriveTransitions) {
    struct Step {
        bool run;
        float seconds;
        const char* state;
        bool inTransition;
    };
    // The rows run on one animator, each starting where the last ended. The current state is the
    // target as soon as a blend begins: 0.05 s into the 0.2 s blend it is already Run, still in
    // transition.
    const Step steps[] = {{false, 0.1f, "Idle", false}, {true, 0.05f, "Run", true},
                          {true, 0.3f, "Run", false},   {true, 1.0f, "Run", false},
                          {false, 0.05f, "Idle", true}, {false, 0.5f, "Idle", false}};
    for (const Step& s : steps) {
        animator->setBool("run", s.run);
        EXPECT_EQ(animator->getBool("run"), s.run);
        run(s.seconds);
        EXPECT_EQ(animator->currentState(), s.state);
        EXPECT_EQ(animator->isInTransition(), s.inTransition) << s.state;
    }
    // Idle holds the body at 0, so a finished blend leaves nothing of Run's turn.
    EXPECT_NEAR(yawOf(m.body), 0.0f, 0.05f);
}

TEST_F(AnimatorFixture, TriggerFiresOnceAndExitTimeReturns) {
    run(0.1f);
    animator->setTrigger("attack");
    run(0.05f);
    EXPECT_EQ(animator->currentState(), "Attack");
    run(0.2f); // the trigger was used up: no re-entry, so time runs on
    EXPECT_EQ(animator->currentState(), "Attack");
    // About 0.2 s into a 0.5 s clip is 0.4; a restart on the way would have left it lower.
    EXPECT_GT(animator->currentNormalizedTime(), 0.3f);
    // 0.65 s since the trigger, past the end of the 0.5 s clip, which is where exit time 1.0 lets
    // go.
    run(0.4f);
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorFixture, NumberConditionsAndPlayByName) {
    animator->setBool("run", true);
    // Longer than the 0.2 s blend, so Run has settled before the speed goes above 5.
    run(0.3f);
    animator->setFloat("speed", 6.0f);
    run(0.05f);
    EXPECT_EQ(animator->currentState(), "Sprint");
    // Play by name needs no condition, since "dead" is still false, and it jumps without a blend.
    ASSERT_TRUE(animator->play("Death"));
    EXPECT_EQ(animator->currentState(), "Death");
    EXPECT_FALSE(animator->isInTransition());
    run(2.0f); // not looping: holds the last frame
    // Half a turn may read as 180 or -180, hence the absolute value.
    EXPECT_NEAR(std::abs(yawOf(m.body)), 180.0f, 0.05f);
}

TEST_F(AnimatorFixture, UnknownNamesAreLoggedOnce) {
    LogCapture capture;
    animator->setBool("fly", true);
    animator->setBool("fly", true);
    EXPECT_FALSE(animator->getBool("fly"));
    animator->setBool("speed", true); // wrong type
    EXPECT_FALSE(animator->play("Swim"));
    // Two sets and a get of the same unknown name share one line.
    EXPECT_EQ(capture.count("'fly'"), 1u);
    EXPECT_EQ(capture.count("'speed' is a float"), 1u);
    EXPECT_EQ(capture.count("'Swim'"), 1u);
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST(AnimatorController, MalformedControllersAreRefused) {
    // Each row pairs a controller with a part of the message it must give. Transitions and
    // conditions are counted from 0 in the messages.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"states": {"A": {}}})", "defaultState"},
        {R"({"defaultState": "A", "states": {"A": {}}, "transitions": [{"from": "A", "to": "B",
            "conditions": []}]})",
         "transition 0: 'to' names no state: 'B'"},
        {R"({"defaultState": "A", "states": {"A": {}}, "transitions": [{"from": "A", "to": "A"}]})",
         "transition 0: needs conditions or an exit time"},
        {R"({"defaultState": "A", "parameters": {"run": false}, "states": {"A": {}},
            "transitions": [{"from": "Any", "to": "A", "conditions": [{"param": "run",
            "greater": 1}]}]})",
         "condition 0: 'greater' needs a number parameter"},
        {R"({"defaultState": "A", "states": {"A": {}}, "transitions": [{"from": "Any", "to": "A",
            "conditions": [{"param": "walk"}]}]})",
         "no parameter 'walk'"},
    };
    for (const auto& [text, message] : cases) {
        const auto result = parseAnimatorController(text, "cat.json");
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find(message), std::string::npos) << result.error;
    }
}

} // namespace
