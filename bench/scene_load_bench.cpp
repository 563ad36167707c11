// The level from the loading call to its first frame (parse, build, navigation mesh, music), as
// a fresh start and as a quest change does it: with nothing cached, with the navigation mesh
// cached on disk, and reloading the scene that is already open. Wall time, and the CPU time of
// every thread of the process.

#include "engine/content/scene_manager.h"
#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/memory_settings_store.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using namespace engine;

// Every run keeps its cache in a folder of its own, never the user's.
const std::filesystem::path& cacheHome() {
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() /
                 ("scene_load_bench_" + std::to_string(getpid()));
        setenv("XDG_CACHE_HOME", f.c_str(), 1);
        return f;
    }();
    return folder;
}

std::unique_ptr<Runtime> startLevel(MemorySettingsStore& store) {
    store.setInt("Tutorial", 1);
    store.setInt("Quest", 4);
    RuntimeOptions options;
    options.settings = &store;
    auto runtime = std::make_unique<Runtime>(options);
    runtime->world().random().reseed(3);
    runtime->scenes().loadNow("MainScene");
    runtime->frame(1.0f / 60.0f);
    return runtime;
}

// Arg 0: nothing cached on disk; arg 1: the mesh cached by an earlier run.
void BM_MainSceneFreshStart(benchmark::State& state) {
    const bool warm = state.range(0) == 1;
    std::filesystem::remove_all(cacheHome());
    if (warm) {
        MemorySettingsStore store;
        startLevel(store);
    }
    for (auto _ : state) {
        MemorySettingsStore store;
        auto runtime = startLevel(store);
        benchmark::DoNotOptimize(runtime->world().objectCount());
        state.PauseTiming();
        runtime.reset();
        if (!warm)
            std::filesystem::remove_all(cacheHome());
        state.ResumeTiming();
    }
    std::filesystem::remove_all(cacheHome());
}
BENCHMARK(BM_MainSceneFreshStart)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// What a quest change does: the open level loaded again.
void BM_MainSceneReload(benchmark::State& state) {
    std::filesystem::remove_all(cacheHome());
    MemorySettingsStore store;
    auto runtime = startLevel(store);
    for (auto _ : state) {
        runtime->scenes().loadNow("MainScene");
        runtime->frame(1.0f / 60.0f);
        benchmark::DoNotOptimize(runtime->world().objectCount());
    }
    runtime.reset();
    std::filesystem::remove_all(cacheHome());
}
BENCHMARK(BM_MainSceneReload)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
