// The level driver in the shipped level: its per-frame check (the tally, the skip poll, the back
// key) with the free-roam quest's objectives and 200 statistics records in the scene, the cost of
// 200 statistics records to a frame of the world, and loading the level (parse, build, navigation
// mesh on the first frame).

#include "engine/content/scene_manager.h"
#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/memory_settings_store.h"
#include "game/combat/status_c.h"
#include "game/quest/quest_manager.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace engine;

std::unique_ptr<Runtime> level(MemorySettingsStore& store, int quest) {
    store.setInt("Tutorial", 1);
    store.setInt("Quest", quest);
    RuntimeOptions options;
    options.settings = &store;
    auto runtime = std::make_unique<Runtime>(options);
    runtime->world().random().reseed(3);
    runtime->scenes().loadNow("MainScene");
    return runtime;
}

// Enough prey in the scene that 200 records exist besides the players and the family.
void fillRecords(Runtime& runtime, int wanted) {
    auto deer = TemplateRef{runtime.content().findTemplate("Deer")};
    int have = static_cast<int>(runtime.world().findObjectsOfType<game::StatusC>(true).size());
    for (int i = have; i < wanted; ++i) {
        runtime.world().instantiate(deer,
                                    Vec3(static_cast<float>(i % 20) * 4.0f, 0.0f,
                                         static_cast<float>(i / 20) * 4.0f - 40.0f),
                                    Quat(1, 0, 0, 0));
    }
}

void BM_QuestManagerFrame(benchmark::State& state) {
    MemorySettingsStore store;
    auto runtime = level(store, 18);
    fillRecords(*runtime, 200);
    for (int i = 0; i < 3; ++i) {
        runtime->frame(1.0f / 60.0f);
    }
    auto* qm = runtime->world().findObjectOfType<game::QuestManager>(true);
    for (auto _ : state) {
        qm->update();
        benchmark::DoNotOptimize(qm->counter);
    }
    state.counters["objectives"] = static_cast<double>(qm->target->size());
    state.counters["records"] =
        static_cast<double>(runtime->world().findObjectsOfType<game::StatusC>(true).size());
}
BENCHMARK(BM_QuestManagerFrame)->Unit(benchmark::kMicrosecond);

// A bare world holding `records` statistics records on their own objects: what they add to a
// frame (they have no per-frame work; the world should not visit them).
void BM_StatusRecordsWorldStep(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) {
        auto& o = world.createObject("Deer");
        o.setTag("Enemy");
        o.addComponent<game::StatusC>();
    }
    world.step(1.0f / 60.0f);
    for (auto _ : state) {
        world.step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_StatusRecordsWorldStep)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

// Parse, build and start the level, navigation mesh included (built on the first frame).
void BM_LoadMainScene(benchmark::State& state) {
    for (auto _ : state) {
        MemorySettingsStore store;
        auto runtime = level(store, 4);
        runtime->frame(1.0f / 60.0f);
        benchmark::DoNotOptimize(runtime->world().objectCount());
        state.PauseTiming();
        runtime.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadMainScene)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
