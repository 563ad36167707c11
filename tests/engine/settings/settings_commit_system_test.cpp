/*
 * Steps a world that holds only the commit system three times and expects the store's commit count
 * to match the frame number after each step.
 */
#include "engine/core/world.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/settings/settings_commit_system.h"

#include <gtest/gtest.h>

TEST(SettingsCommitSystem, CommitsOnceAtTheEndOfEveryFrame) {
    engine::MemorySettingsStore store;
    engine::SettingsCommitSystem system(store);
    engine::World world;
    world.addSystem(&system);
    for (int frame = 1; frame <= 3; ++frame) {
        world.step(1.0f / 60.0f);
        EXPECT_EQ(store.commitCount(), frame);
    }
}
