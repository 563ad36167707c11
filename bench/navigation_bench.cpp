#include "engine/core/world.h"
#include "engine/navigation/nav_crowd.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_cache.h"
#include "engine/navigation/navigation_system.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <unistd.h>

using namespace engine;

namespace {

// Builds hand tiles to worker threads: "Time" is wall time (UseRealTime) and "process_cpu_ms"
// is the CPU of every thread of the process, per iteration (the "CPU" column is this thread's).
// "threads" 0 builds on as many threads as the machine has, 1 on the calling thread alone.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct ProcessCpu {
    benchmark::State& state;
    double start = processCpuSeconds();
    ~ProcessCpu() {
        state.counters["process_cpu_ms"] =
            (processCpuSeconds() - start) * 1e3 /
            static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    }
};

float rolling(float x, float z) {
    return 6.0f * std::sin(x * 0.021f) * std::cos(z * 0.017f) +
           1.5f * std::sin(x * 0.11f + z * 0.07f);
}

// A 600 x 600 m terrain sampled every metre, with rocks scattered over it.
const NavMeshBuildInput& terrainScene() {
    static const NavMeshBuildInput input = [] {
        NavMeshBuildInput in;
        NavHeightGrid g;
        g.width = g.depth = 601;
        g.cellSize = 1.0f;
        g.heights.resize(static_cast<std::size_t>(g.width) * g.depth);
        for (int z = 0; z < g.depth; ++z)
            for (int x = 0; x < g.width; ++x)
                g.heights[static_cast<std::size_t>(z) * g.width + x] =
                    rolling(static_cast<float>(x), static_cast<float>(z));
        in.heightGrids.push_back(std::move(g));
        for (int i = 0; i < 200; ++i) {
            const float x = 20.0f + static_cast<float>((i * 37) % 560);
            const float z = 20.0f + static_cast<float>((i * 91) % 560);
            in.addBox(Vec3(x, rolling(x, z) + 1.0f, z),
                      Vec3(1.5f + static_cast<float>(i % 4), 2.0f, 2.0f));
        }
        return in;
    }();
    return input;
}

// The physics benchmark's world as the navigation mesh sees it: the terrain with 3,000 trees
// standing on it (trunks as upright boxes), scattered by the same small generator.
const NavMeshBuildInput& forestScene() {
    static const NavMeshBuildInput input = [] {
        NavMeshBuildInput in;
        in.heightGrids = terrainScene().heightGrids;
        std::uint32_t seed = 12345;
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        for (int i = 0; i < 3000; ++i) {
            const float x = next() * 600.0f, z = next() * 600.0f;
            in.addBox(Vec3(x, rolling(x, z) + 4.0f, z), Vec3(0.4f, 4.0f, 0.4f));
        }
        return in;
    }();
    return input;
}

// Arg: build threads (0 every hardware thread): wall time, and the CPU time of every thread.
void buildMesh(benchmark::State& state, const NavMeshBuildInput& scene) {
    NavSettings s;
    s.buildThreads = static_cast<int>(state.range(0));
    const ProcessCpu cpu{state};
    for (auto _ : state) {
        NavMesh mesh;
        if (!mesh.build(scene, s))
            state.SkipWithError("build failed");
        state.counters["tiles"] = mesh.tileCount();
        state.counters["polys"] = mesh.polygonCount();
    }
}
void BM_BuildForest600(benchmark::State& state) {
    buildMesh(state, forestScene());
}
void BM_BuildTerrain600(benchmark::State& state) {
    buildMesh(state, terrainScene());
}
void overBuildThreads(benchmark::internal::Benchmark* b) {
    b->ArgName("threads")
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3)
        ->UseRealTime();
}
BENCHMARK(BM_BuildForest600)->Apply(overBuildThreads);
BENCHMARK(BM_BuildTerrain600)->Apply(overBuildThreads);

// What a scene load pays instead of a build once the forest's mesh is cached: the key over its
// geometry, then reading and checking the file and restoring its tiles.
void BM_ForestKey(benchmark::State& state) {
    const NavSettings s;
    for (auto _ : state)
        benchmark::DoNotOptimize(navMeshKey(forestScene(), s));
}
BENCHMARK(BM_ForestKey)->Unit(benchmark::kMillisecond);

void BM_LoadForestFromCache(benchmark::State& state) {
    const NavSettings s;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("navigation_bench_" + std::to_string(getpid()));
    const NavMeshCache cache(folder);
    const std::uint64_t key = navMeshKey(forestScene(), s);
    {
        NavMesh built;
        if (!built.build(forestScene(), s) || !cache.store(key, built)) {
            state.SkipWithError("could not build and store the mesh");
            return;
        }
    }
    const ProcessCpu cpu{state};
    for (auto _ : state) {
        NavMesh mesh;
        if (!cache.load(key, s, mesh))
            state.SkipWithError("load failed");
        state.counters["tiles"] = mesh.tileCount();
    }
    state.counters["file MB"] =
        static_cast<double>(std::filesystem::file_size(cache.fileFor(key))) / 1e6;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadForestFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Crowd50Update(benchmark::State& state) {
    static NavMesh mesh = [] {
        NavMesh m;
        m.build(terrainScene(), {});
        return m;
    }();
    NavCrowd crowd(mesh, 64);
    std::vector<int> ids;
    for (int i = 0; i < 50; ++i) {
        const float x = 250.0f + static_cast<float>(i % 10) * 3.0f;
        const float z = 250.0f + static_cast<float>(i / 10) * 3.0f;
        ids.push_back(crowd.addAgent({x, 0, z}, {}));
    }
    int frame = 0;
    for (auto _ : state) {
        // Every agent heads somewhere new every few seconds, as wandering animals would.
        if (frame % 240 == 0) {
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const float a = static_cast<float>(i * 7 + frame) * 0.37f;
                const Vec3 p = crowd.position(ids[i]);
                crowd.setDestination(ids[i], p + Vec3(std::cos(a) * 40.0f, 0, std::sin(a) * 40.0f));
            }
        }
        crowd.update(1.0f / 60.0f);
        ++frame;
    }
    int moving = 0;
    for (int id : ids)
        moving += glm::length(crowd.velocity(id)) > 0.5f ? 1 : 0;
    state.counters["moving"] = moving;
}
BENCHMARK(BM_Crowd50Update)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same through the component layer: crowd step plus writing 50 objects' transforms.
void BM_System50Agents(benchmark::State& state) {
    NavigationSystem nav;
    World world;
    nav.install(world);
    nav.setBuildInput(terrainScene());
    if (!nav.rebuild())
        state.SkipWithError("build failed");
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 50; ++i) {
        GameObject& o = world.createObject("agent");
        o.transform().setPosition({250.0f + static_cast<float>(i % 10) * 3.0f, 0.0f,
                                   250.0f + static_cast<float>(i / 10) * 3.0f});
        agents.push_back(&o.addComponent<NavMeshAgent>());
    }
    int frame = 0;
    for (auto _ : state) {
        if (frame % 240 == 0) {
            for (std::size_t i = 0; i < agents.size(); ++i) {
                const float a = static_cast<float>(i * 7 + frame) * 0.37f;
                agents[i]->setDestination(agents[i]->transform().position() +
                                          Vec3(std::cos(a) * 40.0f, 0, std::sin(a) * 40.0f));
            }
        }
        nav.afterUpdate(world, 1.0f / 60.0f);
        ++frame;
    }
}
BENCHMARK(BM_System50Agents)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_FindPathAcross(benchmark::State& state) {
    static NavMesh mesh = [] {
        NavMesh m;
        m.build(terrainScene(), {});
        return m;
    }();
    for (auto _ : state) {
        NavPath p = mesh.findPath({30, 0, 30}, {570, 0, 560});
        benchmark::DoNotOptimize(p.points.data());
    }
}
BENCHMARK(BM_FindPathAcross)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
