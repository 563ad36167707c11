#include "level_fixture.h"

#include <gtest/gtest.h>

namespace {

using quest_test::Level;

// The selection shows the chosen animal's joystick when the level starts; that must come before
// the opening cutscene hides the interface, or the controls stay drawn over the flight.
TEST(OpeningCutscene, HidesTheMovementJoystick) {
    for (int quest : {0, 2, 14}) {
        Level level({{"Tutorial", 1}, {"Quest", quest}});
        level.frame();
        level.seconds(1.0);
        EXPECT_FALSE(level.shown("canvas/Joystick1")) << quest;
    }
}

} // namespace
