/*
 * Drives a PhysicsWorld step by step and checks the enter and exit events its trigger boxes
 * report. The parameterised test runs small scripts that move, hide or destroy a probe and
 * compares the events drained after each step with an expected string. The other tests cover
 * layers, ignored pairs and a falling dynamic body. Changes to the world show up as events only
 * after the next step, so each check follows a step and then a take.
 */
#include "physics_test_util.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using namespace physics_test;

namespace {

// Two trigger boxes A (x in [-1, 1]) and B (x in [0.5, 2.5]) and a small kinematic probe.
struct TriggerCase {
    const char* name;
    std::vector<std::string> script;   // one action per step: a probe x, "hide", "show", "remove",
                                       // "offA" (switch trigger A off), "stay"
    std::vector<std::string> expected; // events after each step: "+A" enter, "-B" exit, ...
};

// The script and the expected list run in parallel, one entry per step, so a new case needs both
// at the same length.
class TriggerSequences : public testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerSequences, EnterAndExitOncePerChange) {
    PhysicsWorld w;
    // The third argument holds half extents: A at 0 spans -1 to 1, and B at 1.5 spans 0.5 to 2.5.
    BodyId a = box(w, {0, 0, 0}, {1, 1, 1}, BodyType::Static, true);
    BodyId b = box(w, {1.5f, 0, 0}, {1, 1, 1}, BodyType::Static, true);
    BodyDesc pd;
    // The radius widens the contact range: the probe meets A for x between -1.2 and 1.2, and B for
    // x between 0.3 and 2.7.
    pd.shape = ShapeDesc::sphere(0.2f);
    pd.type = BodyType::Kinematic;
    // The probe starts clear of both boxes, so the first scripted action decides the first event.
    pd.position = {10, 0, 0};
    BodyId probe = w.createBody(pd);
    const auto& c = GetParam();
    ASSERT_EQ(c.script.size(), c.expected.size());
    for (std::size_t i = 0; i < c.script.size(); ++i) {
        const std::string& act = c.script[i];
        if (act == "hide") {
            w.setEnabled(probe, false);
        } else if (act == "show") {
            w.setEnabled(probe, true);
        } else if (act == "remove") {
            w.destroyBody(probe);
        } else if (act == "offA") {
            w.setEnabled(a, false);
        } else if (act != "stay") {
            // Anything that is not a known word is read as an x position. std::stof throws on text
            // that is not a number, so a misspelt action fails the test.
            w.setPose(probe, {std::stof(act), 0, 0}, Quat(1, 0, 0, 0));
        }
        w.step(kDt);
        std::string got;
        for (const auto& e : w.takeTriggerEvents()) {
            // This holds after "remove" too: the exit event still carries the destroyed probe's
            // id.
            EXPECT_EQ(e.other, probe);
            got += e.type == TriggerEvent::Type::Enter ? "+" : "-";
            got += e.trigger == a ? "A" : e.trigger == b ? "B" : "?";
        }
        // The order inside a step matters as well, since "+A+B" and "+B+A" are different strings.
        EXPECT_EQ(got, c.expected[i]) << c.name << " step " << i << " (" << act << ")";
    }
}

// In "edge_just_outside" the probe at 1.25 reaches left to 1.05, past A's face at 1 but inside B,
// giving "+B". At 1.15 it reaches 0.95 and "+A" follows.
INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerSequences,
    testing::Values(TriggerCase{"enter_stay_leave",
                                {"10", "0", "stay", "-0.5", "10", "stay"},
                                {"", "+A", "", "", "-A", ""}},
                    TriggerCase{"hide_inside_then_show",
                                {"-0.5", "hide", "stay", "show", "stay"},
                                {"+A", "-A", "", "+A", ""}},
                    TriggerCase{"remove_inside", {"-0.5", "remove", "stay"}, {"+A", "-A", ""}},
                    TriggerCase{"hidden_moves_out_and_back",
                                {"-0.5", "hide", "10", "-0.5", "show"},
                                {"+A", "-A", "", "", "+A"}},
                    TriggerCase{
                        "two_overlapping", {"0.75", "0.6", "2.2", "10"}, {"+A+B", "", "-A", "-B"}},
                    TriggerCase{"crossing_both", {"-0.5", "0.75", "2.2"}, {"+A", "+B", "-A"}},
                    TriggerCase{"trigger_switched_off", {"-0.5", "offA", "stay"}, {"+A", "-A", ""}},
                    TriggerCase{"edge_just_outside", {"1.25", "1.15"}, {"+B", "+A"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsTriggers, LayersAndIgnoredPairsKeepTriggersQuiet) {
    PhysicsWorld w;
    ASSERT_TRUE(w.loadLayers(nlohmann::json::parse(
        R"({"layers": ["Default", "Player", "Trigger"], "ignore": [["Player", "Trigger"]]})")));
    // The last argument is an index into the layer list, so this box is on "Trigger" while the
    // probe's layer 1 is "Player", a pair the loaded rules ignore.
    [[maybe_unused]] BodyId t = box(w, {0, 0, 0}, {1, 1, 1}, BodyType::Static, true, 2);
    BodyId t2 = box(w, {0, 0, 0}, {1, 1, 1}, BodyType::Static, true, 0);
    BodyDesc pd;
    pd.shape = ShapeDesc::sphere(0.2f);
    pd.type = BodyType::Kinematic;
    pd.layer = 1;
    BodyId probe = w.createBody(pd);
    // The second box is on "Default", which the layer rules leave alone, so only this call keeps
    // it quiet.
    w.ignoreCollision(probe, t2);
    for (int i = 0; i < 3; ++i) {
        w.step(kDt);
    }
    EXPECT_TRUE(w.takeTriggerEvents().empty());
    // Lifting the ignore while the probe is already inside counts as entering. Exactly one event
    // also shows that the layer rule still silences the first box.
    w.ignoreCollision(probe, t2, false);
    w.step(kDt);
    auto ev = w.takeTriggerEvents();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].trigger, t2);
    // Ignoring a pair already inside ends it.
    w.ignoreCollision(probe, t2);
    w.step(kDt);
    ev = w.takeTriggerEvents();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].type, TriggerEvent::Type::Exit);
}

TEST(PhysicsTriggers, DynamicBodyFallingThrough) {
    PhysicsWorld w;
    BodyId t = box(w, {0, 0, 0}, {2, 0.5f, 2}, BodyType::Static, true);
    BodyDesc d;
    d.shape = ShapeDesc::sphere(0.25f);
    d.type = BodyType::Dynamic;
    d.position = {0, 3, 0};
    BodyId ball = w.createBody(d);
    std::vector<TriggerEvent::Type> seen;
    // Events are gathered over the whole fall, so the test does not depend on the step in which
    // the ball crosses a face.
    for (int i = 0; i < 120; ++i) {
        w.step(kDt);
        for (const auto& e : w.takeTriggerEvents()) {
            EXPECT_EQ(e.trigger, t);
            EXPECT_EQ(e.other, ball);
            seen.push_back(e.type);
        }
    }
    // One enter and one exit in that order: a repeated event while the ball is inside would
    // lengthen the list.
    EXPECT_EQ(seen, (std::vector{TriggerEvent::Type::Enter, TriggerEvent::Type::Exit}));
    EXPECT_LT(w.position(ball).y, -1.0f); // a trigger does not hold anything up
}

} // namespace
