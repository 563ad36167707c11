// The herd as the level has it: the shipped animal templates (rig, animation, agent, sounds,
// AI) placed round the cat in MainScene's free roam, every one of them walking somewhere new
// whenever it arrives, spread at the same density whatever their number. Reported per frame: wall
// and process CPU milliseconds, and the wall cost per animal over the same scene without the herd.
#include "animal_curve.h"
#include "engine/content/content_library.h"
#include "engine/content/scene_manager.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/terrain.h"
#include "engine/settings/memory_settings_store.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <vector>

namespace {

using namespace engine;

constexpr const char* kKinds[] = {"Deer", "Ibex", "Boar", "Rabbit", "Wolf", "WildDog", "Bear"};

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The measured frames go through here alone, so a profiler can count just them:
// valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measuredFrame*'
[[gnu::noinline]] void measuredFrame(Runtime& runtime) {
    runtime.frame(1.0f / 30.0f);
}

Vec3 ground(World& world, float x, float z) {
    return {x, Terrain::groundHeight(world, x, z), z};
}

void herd(benchmark::State& state) {
    MemorySettingsStore store;
    store.setInt("Tutorial", 1);
    store.setInt("Quest", 18);
    RuntimeOptions options;
    options.settings = &store;
    Runtime runtime(options);
    if (!runtime.scenes().loadNow("MainScene")) {
        state.SkipWithError("no level scene");
        return;
    }
    World& world = runtime.world();
    GameObject* cat = world.find("SnowLeopard");
    const Vec3 centre = cat != nullptr ? cat->transform().position() : Vec3{0.0f};
    Random random(7);
    const auto total = static_cast<int>(state.range(0));
    for (int i = 0; i < total; ++i) {
        const auto tmpl = runtime.content().findTemplate(kKinds[i % std::size(kKinds)]);
        // The same density at every size (800 reach 140 m out): packing more into one place
        // would measure crowding, not numbers.
        const float reach = 15.0f + 125.0f * std::sqrt(static_cast<float>(total) / 800.0f);
        const float angle = random.range(0.0f, 6.2832f);
        const float distance = 15.0f + (reach - 15.0f) * std::sqrt(random.range(0.0f, 1.0f));
        const Vec3 at = ground(world, centre.x + distance * std::cos(angle),
                               centre.z + distance * std::sin(angle));
        if (tmpl) {
            runtime.content().instantiate(world, *tmpl, at, Quat{1, 0, 0, 0}, nullptr);
        }
    }
    // Found afresh each frame: hunters kill prey and bodies are removed.
    const auto wander = [&] {
        for (NavMeshAgent* a : world.findObjectsOfType<NavMeshAgent>()) {
            if (a->placed() && (!a->hasPath() || a->arrived())) {
                const Vec3 p = a->transform().position();
                a->setDestination(ground(world, p.x + random.range(-25.0f, 25.0f),
                                         p.z + random.range(-25.0f, 25.0f)));
                a->resume();
            }
        }
    };
    for (int i = 0; i < 60; ++i) {
        wander();
        runtime.frame(1.0f / 30.0f);
    }
    double cpu = 0.0;
    for (auto _ : state) {
        wander();
        const double before = processCpuMs();
        measuredFrame(runtime);
        cpu += processCpuMs() - before;
    }
    int agents = 0, placed = 0, walking = 0;
    for (NavMeshAgent* a : world.findObjectsOfType<NavMeshAgent>()) {
        ++agents;
        placed += a->placed() ? 1 : 0;
        walking += a->placed() && glm::length(a->velocity()) > 0.2f ? 1 : 0;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n;
    state.counters["agents"] = agents;
    state.counters["navigating"] = placed;
    state.counters["moving"] = walking;
}
BENCHMARK(herd)->Apply(bench::animalCurve);

} // namespace

BENCHMARK_MAIN();
