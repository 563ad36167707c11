/*
 * Checks in which frame a key press counts as new, depending on when the input frame begins and
 * where the press comes from. Each case steps a World three times: once before the press, once to
 * see it arrive and once to see it age into a plain hold, while a component records what its
 * update reads.
 */
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_frame.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// What a script sees of the space key in its update, frame after frame.
struct SpaceWatcher final : Component {
    std::vector<std::pair<bool, bool>> seen; // held, down
    void update() override {
        const Input& input = *world().services().get<Input>();
        seen.emplace_back(input.getKey("Space"), input.getKeyDown("Space"));
    }
};

struct Case {
    const char* name;
    InputFrame::Timing timing;
    bool fed;         // pressed by the feed in the frame, rather than between frames
    bool downInFrame; // the frame's update sees the press as new
};

TEST(InputFrame, APressReachesTheFrameItWasMeantFor) {
    const Case cases[] = {
        {"between frames, begun with the frame", InputFrame::Timing::FrameStart, false, false},
        {"fed, begun with the frame", InputFrame::Timing::FrameStart, true, true},
        {"between frames, begun between them", InputFrame::Timing::BetweenFrames, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Input input;
        // Declared after the world, so it is destroyed before it; that is why it is taken out of
        // the world at the end of each round.
        InputFrame inputFrame{input, c.timing};
        world.services().provide<Input>(&input);
        world.addSystem(&inputFrame);
        auto& watcher = world.createObject("watcher").addComponent<SpaceWatcher>();
        world.step(0.02f);
        bool press = true;
        if (c.fed) {
            inputFrame.setFeed([&](Input& in) {
                // The feed can run again in the third step, so the exchange lets the press through
                // once and later calls do nothing.
                if (std::exchange(press, false)) {
                    in.pressKey("Space");
                }
            });
        } else {
            input.pressKey("Space");
        }
        world.step(0.02f);
        world.step(0.02f);
        ASSERT_EQ(watcher.seen.size(), 3u);
        // A frame begun at the start of the step clears the newness of an earlier press, leaving
        // held without down. A feed runs after that beginning, so its press still shows as new.
        EXPECT_EQ(watcher.seen[1], std::make_pair(true, c.downInFrame));
        EXPECT_EQ(watcher.seen[2], std::make_pair(true, false)) << "held, no longer new";
        world.removeSystem(&inputFrame);
    }
}

} // namespace
