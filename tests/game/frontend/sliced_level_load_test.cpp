#include "engine/content/content_library.h"
#include "engine/content/scene_manager.h"
#include "engine/core/content_cache.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/terrain.h"
#include "engine/settings/memory_settings_store.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace engine;

struct Level {
    MemorySettingsStore store;
    std::unique_ptr<Runtime> runtime;
    Level() {
        store.setInt("Tutorial", 1);
        store.setInt("Quest", 4);
        RuntimeOptions options;
        options.settings = &store;
        runtime = std::make_unique<Runtime>(options);
        runtime->world().random().reseed(3);
    }
    World& world() { return runtime->world(); }
};

// Every object of the world as "path: component types", parents before children.
void describe(GameObject& o, std::vector<std::string>& out) {
    std::string line = o.path() + ":";
    for (const auto& c : o.components()) {
        line += " " + c->typeName();
    }
    out.push_back(line);
    for (Transform* child : o.transform().children()) {
        describe(child->gameObject(), out);
    }
}

std::vector<std::string> describe(World& world) {
    std::vector<std::string> out;
    for (GameObject* root : world.roots()) {
        describe(*root, out);
    }
    return out;
}

// The most objects one entry of the level's objects list makes (a slice holds whole entries).
std::size_t largestEntry(Level& level) {
    ContentLibrary& content = level.runtime->content();
    auto staging = content.beginStaging("MainScene", content.readSceneDocument("MainScene"));
    std::size_t largest = 0;
    while (!staging->done()) {
        const std::size_t before = staging->staged().objects.size();
        content.stageNext(level.world(), *staging);
        largest = std::max(largest, staging->staged().objects.size() - before);
    }
    return largest;
}

// The level loaded in the background, frame by frame as the loading screen does it.
std::shared_ptr<SceneLoad> loadInSlices(Level& level, std::vector<float>& progress) {
    auto op = level.runtime->scenes().loadSceneAsync("MainScene");
    for (int frame = 0; frame < 100000 && !op->isDone; ++frame) {
        level.runtime->frame(1.0f / 60.0f);
        progress.push_back(op->progress);
        if (!op->itemsPerFrame.empty() && op->itemsPerFrame.back() == 0) {
            // Waiting for a worker (the file, the terrain): give it time rather than spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return op;
}

TEST(SlicedLevelLoadTest, TheBarRisesInStepsAndTheLevelIsTheOneLoadedAtOnce) {
    Level sliced;
    // A budget by count, not time, so the slices do not depend on the machine's speed.
    const LoadBudget budget{1e9, 16};
    sliced.runtime->scenes().setLoadBudget(budget);
    const std::size_t largest = largestEntry(sliced);
    std::vector<float> progress;
    auto op = loadInSlices(sliced, progress);
    ASSERT_TRUE(op->isDone);
    ASSERT_FALSE(op->failed);

    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0f);
    std::set<float> distinct;
    for (float p : progress) {
        if (p > 0.0f && p < 0.9f) {
            distinct.insert(p);
        }
    }
    EXPECT_GE(distinct.size(), 8u) << "the bar jumps instead of moving";

    // No frame does much more than its budget: a slice ends once the count is reached, and
    // building adds whole entries of the objects list.
    std::size_t busyFrames = 0;
    for (std::size_t i = 0; i < op->itemsPerFrame.size(); ++i) {
        EXPECT_LE(op->itemsPerFrame[i], budget.items - 1 + largest) << "frame " << i;
        busyFrames += op->itemsPerFrame[i] > 0 ? 1 : 0;
    }
    EXPECT_GE(busyFrames, 10u);
    for (const char* stage : {"read", "objects", "terrain", "meshes", "activate"}) {
        EXPECT_TRUE(op->seconds.count(stage)) << stage;
    }

    Level atOnce;
    ASSERT_TRUE(atOnce.runtime->scenes().loadNow("MainScene"));
    EXPECT_EQ(describe(sliced.world()), describe(atOnce.world()));
}

TEST(SlicedLevelLoadTest, AReloadKeepsTheTerrainAndALevelLeftForLongLetsItGo) {
    Level level;
    ASSERT_TRUE(level.runtime->scenes().loadNow("MainScene"));
    Terrain* terrain = Terrain::main(level.world());
    ASSERT_NE(terrain, nullptr);
    const HeightField* heights = &terrain->field();
    const std::vector<std::string> meshes = terrain->chunkMeshes();
    ASSERT_FALSE(meshes.empty());

    // A quest change: the loading screen, then the level again in the background.
    ASSERT_TRUE(level.runtime->scenes().loadNow("Loading"));
    std::vector<float> progress;
    auto op = loadInSlices(level, progress);
    ASSERT_TRUE(op->isDone && !op->failed);
    terrain = Terrain::main(level.world());
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(&terrain->field(), heights) << "the heights were made again";
    EXPECT_EQ(terrain->chunkMeshes(), meshes);
    EXPECT_EQ(op->seconds.count("terrain"), 0u) << "the terrain was prepared again";

    // Other scenes for a while: the cache lets the level's terrain go, and keeps only the file
    // of the scene loaded all along.
    ContentCache& cache = *level.world().services().get<ContentCache>();
    EXPECT_GT(cache.size(), 1u);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(level.runtime->scenes().loadNow("Loading"));
    }
    EXPECT_EQ(cache.size(), 1u);
}

TEST(SlicedLevelLoadTest, OnAStaticScreenAReloadIsReadyInItsFirstFrameAndLiveInItsNext) {
    Level level;
    SceneManager& scenes = level.runtime->scenes();
    ASSERT_TRUE(scenes.loadNow("MainScene"));
    // Time enough for all of it: what is under test is the frames a reload costs.
    scenes.setLoadBudget({4.0, 0, 60000.0});

    // A screen holding the activation back sees the load ready and keeps its scene.
    auto held = scenes.loadSceneAsync("MainScene");
    held->staticScreen = true;
    held->allowSceneActivation = false;
    const std::uint64_t before = scenes.replacements();
    for (int i = 0; i < 3; ++i) {
        level.runtime->frame(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(held->progress, 0.9f) << "frame " << i;
        EXPECT_FALSE(held->isDone);
        EXPECT_EQ(scenes.replacements(), before);
    }
    held->allowSceneActivation = true;
    level.runtime->frame(1.0f / 60.0f);
    EXPECT_TRUE(held->isDone && !held->failed);
    EXPECT_EQ(scenes.replacements(), before + 1);

    auto reload = scenes.loadSceneAsync("MainScene");
    reload->staticScreen = true;
    level.runtime->frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(reload->progress, 0.9f) << "not ready after its first frame";
    EXPECT_FALSE(reload->isDone) << "live before a frame could show it ready";
    level.runtime->frame(1.0f / 60.0f);
    EXPECT_TRUE(reload->isDone && !reload->failed);
    EXPECT_EQ(scenes.replacements(), before + 2);
    EXPECT_EQ(reload->itemsPerFrame.size(), 2u);
}

} // namespace
