// The level from the loading call to its first frame, as a player meets it: a cold start (nothing
// cached on disk or in memory), a start with the navigation mesh cached on disk, and a quest
// change (the open level -> the loading screen -> the level loaded in the background, frame by
// frame, to its first frame). Headless and, with arg 1 on the quest change, in an offscreen
// window with its GL uploads and drawing. Wall time, the CPU time of every thread
// (getrusage), and each stage's share in milliseconds: read (file read and parsed), objects
// (built from it), terrain, meshes, rigs, clips, uploads (made for the objects before they go
// live, workers' time included), activate (the objects going live), navigation, first frame.

#include "engine/content/scene_manager.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation_system.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/memory_settings_store.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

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

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto s = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Sums of the stage times over the iterations, shown per iteration.
struct Stages {
    std::map<std::string, double> ms;
    double cpu = 0.0;
    void add(const std::map<std::string, double>& seconds) {
        for (const auto& [stage, s] : seconds) {
            ms[stage] += s * 1000.0;
        }
    }
    void report(benchmark::State& state) const {
        const double n = static_cast<double>(state.iterations());
        for (const auto& [stage, total] : ms) {
            state.counters[stage + " ms"] = total / n;
        }
        state.counters["cpu ms"] = cpu * 1000.0 / n;
    }
};

std::unique_ptr<Runtime> makeRuntime(MemorySettingsStore& store, bool window) {
    store.setInt("Tutorial", 1);
    store.setInt("Quest", 4);
    store.setString("Scene", "MainScene");
    RuntimeOptions options;
    options.settings = &store;
    options.window = window;
    auto runtime = std::make_unique<Runtime>(options);
    runtime->world().random().reseed(3);
    return runtime;
}

// The first frame of a loaded level, its navigation mesh timed apart.
void firstFrame(Runtime& runtime, Stages& stages) {
    auto start = Clock::now();
    runtime.navigation().rebuild();
    stages.ms["navigation"] += msSince(start);
    start = Clock::now();
    runtime.frame(1.0f / 60.0f);
    stages.ms["first frame"] += msSince(start);
}

// Arg 0: nothing cached on disk; arg 1: the mesh cached by an earlier run.
void BM_LevelStart(benchmark::State& state) {
    const bool warm = state.range(0) == 1;
    std::filesystem::remove_all(cacheHome());
    if (warm) {
        MemorySettingsStore store;
        auto runtime = makeRuntime(store, false);
        runtime->scenes().loadNow("MainScene");
        runtime->frame(1.0f / 60.0f);
    }
    Stages stages;
    for (auto _ : state) {
        state.PauseTiming();
        MemorySettingsStore store;
        auto runtime = makeRuntime(store, false);
        const double cpu = cpuSeconds();
        state.ResumeTiming();
        runtime->scenes().loadNow("MainScene");
        stages.add(runtime->scenes().lastLoadSeconds());
        firstFrame(*runtime, stages);
        state.PauseTiming();
        stages.cpu += cpuSeconds() - cpu;
        benchmark::DoNotOptimize(runtime->world().objectCount());
        runtime.reset();
        if (!warm)
            std::filesystem::remove_all(cacheHome());
        state.ResumeTiming();
    }
    stages.report(state);
    std::filesystem::remove_all(cacheHome());
}
BENCHMARK(BM_LevelStart)
    ->ArgName("diskCache")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// A quest change: from the level to the next quest's first frame through the loading screen,
// the level loading in the background as the screen draws. Arg 1: in an offscreen window.
// The level through the loading screen, whose own script loads it in the background: the
// frames it took, and what the bar showed on each, in percent. False when it did not come.
bool throughLoadingScreen(Runtime& runtime, double& frames, std::string& bar) {
    const std::uint64_t before = runtime.scenes().replacements();
    runtime.scenes().loadNow("Loading");
    for (int i = 0; i < 100000 && runtime.scenes().replacements() < before + 2; ++i) {
        runtime.frame(1.0f / 60.0f);
        frames += 1.0;
        if (auto load = runtime.scenes().latestLoad(); load && !load->isDone) {
            bar += " " +
                   std::to_string(static_cast<int>(100.0f * std::min(1.0f, load->progress / 0.9f)));
        }
    }
    return runtime.scenes().activeScene() == "MainScene";
}

void BM_QuestChange(benchmark::State& state) {
    const bool window = state.range(0) == 1;
    if (window) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    std::filesystem::remove_all(cacheHome());
    MemorySettingsStore store;
    auto runtime = makeRuntime(store, window);
    if (!runtime->windowOk()) {
        state.SkipWithError("no window");
        return;
    }
    // The first time in, as from the menu: nothing cached yet.
    double frames = 0.0;
    std::string bar;
    if (!throughLoadingScreen(*runtime, frames, bar)) {
        state.SkipWithError("the level did not load");
        return;
    }
    if (window) {
        std::fprintf(stderr, "loading bar, first time in, %% a frame:%s\n", bar.c_str());
    }
    for (int i = 0; i < 3; ++i)
        runtime->frame(1.0f / 60.0f);
    Stages stages;
    frames = 0.0;
    bool first = true;
    for (auto _ : state) {
        const double cpu = cpuSeconds();
        bar.clear();
        if (!throughLoadingScreen(*runtime, frames, bar)) {
            state.SkipWithError("the level did not come back");
            break;
        }
        if (window && std::exchange(first, false)) {
            std::fprintf(stderr, "loading bar, quest change, %% a frame:%s\n", bar.c_str());
        }
        stages.add(runtime->scenes().latestLoad()->seconds);
        firstFrame(*runtime, stages);
        stages.cpu += cpuSeconds() - cpu;
        benchmark::DoNotOptimize(runtime->world().objectCount());
    }
    stages.report(state);
    state.counters["loading frames"] = frames / static_cast<double>(state.iterations());
    runtime.reset();
    std::filesystem::remove_all(cacheHome());
}
BENCHMARK(BM_QuestChange)
    ->ArgName("window")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
