#include "engine/core/load_work.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// A loader with time to spare waits for the worker it needs next instead of drawing a frame
// for nothing; it never waits past its deadline, nor when a step is there to run.
TEST(LoadWork, WaitingForReadyWorkEndsWhenAJobIsDoneOrTheDeadlineComes) {
    LoadWork work;
    const auto soon = [] { return Clock::now() + std::chrono::milliseconds(20); };
    EXPECT_TRUE(work.waitForReady(soon())) << "nothing asked: nothing to wait for";

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<int> order;
    work.onWorker(
        "terrain", [released] { released.wait(); },
        [&order](LoadWork& then) {
            order.push_back(1);
            then.onMain("uploads", [&order] { order.push_back(2); });
        });
    EXPECT_FALSE(work.waitForReady(soon())) << "the job is still held";
    EXPECT_EQ(work.runReady([](std::size_t) { return true; }), 0u);

    work.onMain("meshes", [&order] { order.push_back(0); });
    EXPECT_TRUE(work.waitForReady(soon())) << "a step waits to run: no reason to wait";
    EXPECT_EQ(work.runReady([](std::size_t) { return true; }), 1u);

    release.set_value();
    EXPECT_TRUE(work.waitForReady(Clock::now() + std::chrono::minutes(1)));
    work.runReady([](std::size_t) { return true; });
    EXPECT_TRUE(work.finished());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

} // namespace
