// Quest 15 in the shipped level: sleeping at the den with the family hands the morning to the
// doubles, and the mate's double walking out of the den wins the night.
#include "engine/animation/animator.h"
#include "game/player/home_pop_up.h"
#include "level_fixture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

using quest_test::Level;

namespace {

// Drops the height, so a slope between the two points does not count as distance left to walk.
float flatDistance(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(engine::Vec3(a.x - b.x, 0.0f, a.z - b.z));
}

TEST(CubsNight, TheSleepShowsTheDoublesWhoseWalkOutOfTheDenWinsTheQuest) {
    Level level({{"Tutorial", 1}, {"Quest", 15}});
    ASSERT_TRUE(level.loaded);
    level.seconds(1.0);
    ASSERT_EQ(level.qm().questId, 15);
    const engine::Vec3 lookout = level.at("MorningLookout").transform().position();
    engine::GameObject& mateDouble = level.at("MateDouble");
    // Taken before the sleep begins, as the baseline for how far the double has walked later on.
    const float startLeft = flatDistance(mateDouble.transform().position(), lookout);

    level.qm().getComponent<game::HomePopUp>()->SleepWakeUp();
    // The checks here at 4.9 s and below at 5.2 s enclose the moment when the family is swapped
    // for its doubles.
    level.seconds(4.9);
    EXPECT_TRUE(level.shown("Mate")) << "the family lies down for the night";
    EXPECT_FALSE(level.shown("MateDouble"));

    level.seconds(0.3);
    struct Shown {
        const char* path;
        bool shown;
    };
    for (const Shown s : {Shown{"Mate", false}, Shown{"Cub1", false}, Shown{"MateDouble", true},
                          Shown{"Cub1Double", true}}) {
        EXPECT_EQ(level.shown(s.path), s.shown) << s.path;
    }
    auto& animator = *mateDouble.getComponent<engine::Animator>();
    EXPECT_EQ(animator.currentState(), "Walk");

    // This is 11.7 s after the sleep began, at most 6.8 s of it with the doubles shown. At one
    // unit a second that leaves room for the 5 units required, while the win is still to come.
    level.seconds(6.5);
    EXPECT_LT(flatDistance(mateDouble.transform().position(), lookout), startLeft - 5.0f)
        << "it walks out at one unit a second";
    EXPECT_FALSE(animator.getBool("Idle"));
    EXPECT_FALSE(level.shown("panels/successBox")) << "not before the walk settles";

    // At 12.3 s the walk has ended, so the win falls between 11.7 and 12.3 s.
    level.seconds(0.6);
    EXPECT_TRUE(animator.getBool("Idle"));
    EXPECT_TRUE(level.shown("panels/successBox"));
    // The flag is checked first and the state a frame later, which gives the animator time to act
    // on it.
    level.frame();
    EXPECT_EQ(animator.currentState(), "Idle");
}

} // namespace
