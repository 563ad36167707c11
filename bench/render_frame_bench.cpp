// Whole frames of the sandbox scene as the game draws them, at 1280 x 720 in whatever GL the
// machine has (offscreen it is Mesa's software renderer): the valley, the forest, rocks, grass,
// snow, shadows, the HUD and the playable cat. The "herd" case fills the view with 300
// animals playing their clips and sets the forest to about 3,000 trees.
//
// Reported per frame: wall time (so frames a second), and the CPU milliseconds of drawing:
// collect (scene into a frame list), plan (culling, sorting, batching, uploads) and submit
// (the whole render call with its GL commands, which a software GL partly executes there).
#include "engine/animation/animation.h"
#include "engine/content/scene_manager.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/model_rig.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/runtime/prop_scatter.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/terrain.h"
#include "engine/settings/memory_settings_store.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using namespace engine;

struct Kind {
    const char* model;
    const char* clips;
    const char* clip;
};
constexpr const char* kQualityKey = "GraphicsQuality";

constexpr Kind kKinds[] = {{"deer", "deer", "Walk"},         {"ibex", "ibex", "Idle"},
                           {"boar", "boar", "Eat"},          {"rabbit", "rabbit", "Run"},
                           {"bear", "bear", "Walk"},         {"wolf", "wolf", "Run"},
                           {"wild_dog", "wild_dog", "Walk"}, {"snow_leopard", "big_cat", "Idle"}};

// Animals in a fan ahead of the cat, from 8 to 70 metres, all in view.
void addHerd(World& world, int total) {
    GameObject* cat = world.find("SnowLeopard");
    const Vec3 from = cat ? cat->transform().position() : Vec3{0.0f};
    const float heading =
        cat ? std::atan2(cat->transform().forward().x, cat->transform().forward().z) : 0.0f;
    const int have = static_cast<int>(world.findObjectsOfType<ModelRig>().size());
    for (int i = 0; i < total - have; ++i) {
        const Kind& k = kKinds[i % std::size(kKinds)];
        const float distance = 8.0f + static_cast<float>(i / 12) * 2.6f;
        const float angle =
            heading + glm::radians(-24.0f + 48.0f * static_cast<float>(i % 12) / 11.0f);
        const float x = from.x + distance * std::sin(angle),
                    z = from.z + distance * std::cos(angle);
        GameObject& o = world.createObject(k.model);
        o.setActive(false);
        o.transform().setPosition({x, Terrain::groundHeight(world, x, z), z});
        o.transform().setEulerAngles({0.0f, static_cast<float>(i * 37 % 360), 0.0f});
        o.addComponent<ModelRig>().model_ = k.model;
        auto& a = o.addComponent<Animation>();
        a.setClipSet(k.clips);
        a.setClip(k.clip);
        a.setWrapMode(WrapMode::Loop);
        o.setActive(true);
    }
}

// Sets the forest's tries so that about `trees` stand.
std::size_t plantForest(World& world, std::size_t trees) {
    GameObject* forest = world.find("Forest");
    auto* scatter = forest ? forest->getComponent<PropScatter>() : nullptr;
    if (scatter == nullptr) {
        return 0;
    }
    // Denser than the shipped sandbox: fewer gaps between the stands.
    scatter->clustering_ = 0.2f;
    scatter->spacing_ = 3.5f;
    scatter->rebuild();
    for (int pass = 0; pass < 4 && !scatter->instances().empty(); ++pass) {
        const double ratio =
            static_cast<double>(trees) / static_cast<double>(scatter->instances().size());
        if (std::abs(ratio - 1.0) < 0.02) {
            break;
        }
        scatter->count_ = static_cast<int>(scatter->count_ * ratio);
        scatter->rebuild();
    }
    return scatter->instances().size();
}

// Times the benchmark's frames and reports their rate, the renderer's stage times and the last
// frame's draws and triangles; returns that frame's statistics for counters of the caller's own.
const RenderStats& measureFrames(benchmark::State& state, Runtime& runtime) {
    RenderSystem& render = runtime.render();
    double collect = 0.0, plan = 0.0, submit = 0.0;
    for (auto _ : state) {
        runtime.frame(1.0f / 60.0f);
        const RenderStats& s = render.renderer()->stats();
        collect += render.lastCollectMilliseconds();
        plan += s.planMilliseconds;
        submit += s.submitMilliseconds;
    }
    const double n = static_cast<double>(state.iterations());
    const RenderStats& s = render.renderer()->stats();
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["collect_ms"] = collect / n;
    state.counters["plan_ms"] = plan / n;
    state.counters["submit_ms"] = submit / n;
    state.counters["draws"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    return s;
}

void sandboxFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    MemorySettingsStore store;
    store.setInt("Tutorial", 1);
    RuntimeOptions options;
    options.window = true;
    options.width = 1280;
    options.height = 720;
    options.settings = &store;
    Runtime runtime(options);
    if (!runtime.window() || !runtime.scenes().loadNow("Sandbox")) {
        state.SkipWithError("no GL window or no sandbox scene");
        return;
    }
    World& world = runtime.world();
    std::size_t trees = 0;
    if (state.range(0) == 1) {
        trees = plantForest(world, 3000);
        addHerd(world, 300);
    } else if (GameObject* forest = world.find("Forest")) {
        trees = forest->getComponent<PropScatter>()->instances().size();
    }
    for (int i = 0; i < 10; ++i) {
        runtime.frame(1.0f / 60.0f);
    }
    measureFrames(state, runtime);
    state.counters["animals"] = static_cast<double>(world.findObjectsOfType<ModelRig>().size());
    state.counters["trees"] = static_cast<double>(trees);
}
BENCHMARK(sandboxFrame)
    ->ArgName("herd")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// The level as a player sees it: MainScene at a quest's start (the camera behind the cat) with
// the quality level asked for (0 low, 1 medium, 2 high).
void questFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    MemorySettingsStore store;
    store.setInt("Tutorial", 1);
    store.setInt("Quest", static_cast<int>(state.range(0)));
    store.setInt(kQualityKey, static_cast<int>(state.range(1)));
    RuntimeOptions options;
    options.window = true;
    options.width = 1280;
    options.height = 720;
    options.settings = &store;
    Runtime runtime(options);
    if (!runtime.window() || !runtime.scenes().loadNow("MainScene")) {
        state.SkipWithError("no GL window or no level scene");
        return;
    }
    for (int i = 0; i < 60; ++i) {
        runtime.frame(1.0f / 30.0f);
    }
    const RenderStats& s = measureFrames(state, runtime);
    state.counters["casters"] = s.shadowCasters;
    state.counters["shadow_draws"] = s.shadowDrawCalls;
    state.counters["shadow_triangles"] = s.shadowTriangles;
    state.counters["ui_draws"] = s.overlayDrawCalls;
}
BENCHMARK(questFrame)
    ->ArgNames({"quest", "quality"})
    ->ArgsProduct({{0, 2, 9, 18}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
