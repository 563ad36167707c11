#include "app/autoplay/pilot.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace {

using autoplay::Pilot;
using engine::Vec3;

TEST(Pilot, BearingIsPositiveToTheRightOfWhereTheCatFaces) {
    // A positive stick turn rotates +Z towards +X, so +X is to the right of +Z.
    const struct {
        Vec3 to;
        float degrees;
    } cases[] = {{{0, 0, 5}, 0.0f},
                 {{5, 0, 0}, 90.0f},
                 {{-5, 0, 0}, -90.0f},
                 {{5, 0, 5}, 45.0f},
                 {{0, 3, 5}, 0.0f}}; // height does not count
    for (const auto& c : cases) {
        EXPECT_NEAR(Pilot::bearing({0, 0, 1}, {0, 0, 0}, c.to), c.degrees, 0.01f);
    }
    EXPECT_NEAR(std::abs(Pilot::bearing({0, 0, 1}, {0, 0, 0}, {0, 0, -5})), 180.0f, 0.01f);
}

TEST(Pilot, SteersAtTheGoalAndStopsWhenClose) {
    Pilot pilot;
    const auto ahead = pilot.steer(nullptr, {0, 0, 0}, {0, 0, 1}, {3, 0, 20}, 1.0f, 0.0);
    EXPECT_GT(ahead.turn, 0.0f);
    EXPECT_EQ(ahead.forward, 1.0f);
    EXPECT_GT(glm::dot(glm::normalize(ahead.toward), glm::normalize(Vec3(3, 0, 20))), 0.999f)
        << "pushes straight at the goal";
    const auto behind = pilot.steer(nullptr, {0, 0, 0}, {0, 0, 1}, {0, 0, -20}, 1.0f, 0.1);
    // The cat swings round to its push: ease off while it turns, pushing at the goal.
    EXPECT_LT(behind.forward, 1.0f);
    EXPECT_GT(glm::dot(glm::normalize(behind.toward), Vec3(0, 0, -1)), 0.999f);
    const auto there = pilot.steer(nullptr, {0, 0, 0}, {0, 0, 1}, {0, 0, 0.5f}, 1.0f, 0.2);
    EXPECT_EQ(there.forward, 0.0f);
}

TEST(Pilot, BacksOutWhenItMakesNoHeadwayAndPlansAgain) {
    Pilot pilot;
    double now = 0.0;
    autoplay::Controls c;
    // Pushing at a wall: the position never changes.
    for (; now < 3.4; now += 1.0 / 30.0) {
        c = pilot.steer(nullptr, {0, 0, 0}, {0, 0, 1}, {0, 0, 30}, 1.0f, now);
        if (c.toward.z < 0.0f) {
            break;
        }
    }
    EXPECT_LT(c.toward.z, 0.0f) << "pushes back and to one side";
    EXPECT_GT(std::abs(c.toward.x), 0.1f);
    EXPECT_EQ(pilot.recoveries(), 1);
    // Free again, it goes on for the goal.
    for (double until = now + 1.0; now < until; now += 1.0 / 30.0) {
        c = pilot.steer(nullptr, {0, 0, static_cast<float>(now * 6.0)}, {0, 0, 1}, {0, 0, 300},
                        1.0f, now);
    }
    EXPECT_EQ(c.forward, 1.0f);
}

} // namespace
