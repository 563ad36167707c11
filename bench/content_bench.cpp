/*
 * Times a world's frame step, its tag lookup and the loading of scene files, using objects made in
 * bulk. Each benchmark fills a world or writes its own scene file first, then repeats one
 * operation in the timed loop. The step and lookup benchmarks keep one world for the whole run,
 * while the loading ones build a new world each iteration, so no load meets objects left by the
 * last. Their files go under the system's temporary directory and are removed after the loop.
 */
#include "engine/content/content_library.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

struct Ticker : Component {
    float value = 0.0f;
    void update() override { value += 1.0f; }
};

void BM_TenThousandBehaviours(benchmark::State& state) {
    World world;
    for (int i = 0; i < 10000; ++i) {
        world.createObject("o").addComponent<Ticker>();
    }
    // One step before timing keeps any one-time work of the first frame out of the result.
    world.step(0.016f);
    for (auto _ : state) {
        world.step(0.016f);
    }
    state.SetLabel("one frame of 10,000 update() calls");
}
BENCHMARK(BM_TenThousandBehaviours)->Unit(benchmark::kMillisecond);

// The loop has no end: each resume goes straight back to waiting, so the sequences do not run out
// however long the benchmark lasts.
struct Waiter : Component {
    Task loop(float period) {
        for (;;) {
            co_await waitForSeconds(period);
        }
    }
};

void BM_SequencesWaiting(benchmark::State& state) {
    World world;
    // 1,000 sequences; with a 0.1 s frame and periods spread over 1 s, about 100 resume a frame.
    for (int i = 0; i < 1000; ++i) {
        auto& w = world.createObject("w").addComponent<Waiter>();
        w.startCoroutine(w.loop(1.0f + 0.001f * static_cast<float>(i % 10)));
    }
    for (auto _ : state) {
        world.step(0.1f);
    }
    state.SetLabel("1,000 waiting, ~100 resuming a frame");
}
BENCHMARK(BM_SequencesWaiting)->Unit(benchmark::kMicrosecond);

void BM_FindByTag(benchmark::State& state) {
    World world;
    const auto total = static_cast<int>(state.range(0));
    for (int i = 0; i < total; ++i) {
        auto& o = world.createObject("o" + std::to_string(i));
        // Spaces the tags evenly: 1,000 objects give a step of 50, so 0, 50 and on to 950 are
        // tagged, 20 in all. The total must be at least 20, or the step is zero and the remainder
        // undefined.
        if (i % (total / 20) == 0) {
            o.setTag("Enemy");
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.findWithTag("Enemy"));
    }
    state.SetLabel(std::to_string(total) + " objects, 20 tagged");
}
BENCHMARK(BM_FindByTag)->Arg(1000)->Arg(10000)->Arg(100000);

struct Payload : Component {
    float health = 0.0f;
    Vec3 offset{0.0f};
    Handle<GameObject> link;
};
// The scene file written below refers to this type and its fields by these strings, so both places
// must agree.
PROWL_COMPONENT(Payload) {
    t.field("health", &Payload::health)
        .field("offset", &Payload::offset)
        .field("link", &Payload::link);
}

void BM_LoadSceneFile(benchmark::State& state) {
    const auto root = std::filesystem::temp_directory_path() / "prowl-bench-content";
    std::filesystem::create_directories(root / "scenes");
    {
        nlohmann::json objects = nlohmann::json::array();
        // 50 groups of one parent and 99 children make the 5,000 objects.
        for (int g = 0; g < 50; ++g) {
            nlohmann::json group{{"name", "group" + std::to_string(g)},
                                 {"children", nlohmann::json::array()}};
            for (int i = 0; i < 99; ++i) {
                group["children"].push_back({{"name", "o" + std::to_string(i)},
                                             {"position", {i, 0, g}},
                                             {"components",
                                              {{{"type", "Payload"},
                                                {"health", i},
                                                {"offset", {0, 1, 0}},
                                                {"link", "group" + std::to_string(g)}}}}});
            }
            objects.push_back(group);
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the library reads it.
        std::ofstream(root / "scenes" / "Big.json") << nlohmann::json{{"objects", objects}}.dump();
    }
    ContentLibrary library(root);
    for (auto _ : state) {
        World world;
        auto staged = library.stageScene(world, "Big");
        library.commit(world, staged);
        benchmark::DoNotOptimize(world.objectCount());
        // Unloading is left out of the time here; the next benchmark includes it.
        state.PauseTiming();
        world.unloadScene();
        state.ResumeTiming();
    }
    state.SetLabel("5,000 objects: parse, build, wake");
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LoadSceneFile)->Unit(benchmark::kMillisecond);

// Flat scenes of many roots: staging, committing and unloading grow with the object count.
void BM_LoadManyRoots(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const auto root = std::filesystem::temp_directory_path() / "prowl-bench-roots";
    std::filesystem::create_directories(root / "scenes");
    {
        nlohmann::json objects = nlohmann::json::array();
        for (int i = 0; i < count; ++i) {
            objects.push_back({{"name", "rock"}, {"position", {i, 0, 0}}});
        }
        std::ofstream(root / "scenes" / "Flat.json") << nlohmann::json{{"objects", objects}}.dump();
    }
    ContentLibrary library(root);
    for (auto _ : state) {
        World world;
        auto staged = library.stageScene(world, "Flat");
        library.commit(world, staged);
        world.unloadScene();
        benchmark::DoNotOptimize(world.objectCount());
    }
    // The counts rise fourfold, so linear work should take about four times as long at each size
    // and quadratic work about sixteen.
    state.SetComplexityN(count);
    state.SetLabel(std::to_string(count) + " roots of one name: parse, build, wake, unload");
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LoadManyRoots)
    ->Arg(12500)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace

BENCHMARK_MAIN();
