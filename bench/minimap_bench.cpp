// The level's interface at 1920 x 1080 in whatever GL the machine has (offscreen it is Mesa's
// software renderer), in quest 4 with its wild dogs about.
//
// levelFrame times whole frames (the world's step, drawing and a wait for the GL to finish) with
// and without the minimap's camera: their difference is the map's pass.
// interfaceCpu is the bars' and the map's own work each frame: the HUD bars, the enemy panel,
// the map's follow and zoom drawing, its marks and icons; wholeInterfaceCpu the whole interface.
#include "engine/content/scene_manager.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui_system.h"
#include "game/combat/show_enemy_health_c.h"
#include "game/hud/gui_functions.h"
#include "game/hud/minimap.h"
#include "game/hud/minimap_mark.h"
#include "game/player/new_health_bar_c.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

using namespace engine;

std::unique_ptr<Runtime> openLevel(MemorySettingsStore& store) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    store.setInt("Tutorial", 1);
    store.setInt("Quest", 4);
    RuntimeOptions options;
    options.window = true;
    options.width = 1920;
    options.height = 1080;
    options.settings = &store;
    auto runtime = std::make_unique<Runtime>(options);
    if (!runtime->window() || !runtime->scenes().loadNow("MainScene")) {
        return nullptr;
    }
    for (int i = 0; i < 20; ++i) {
        runtime->frame(1.0f / 60.0f);
    }
    // Past the quest's statement, as a player taps it away: the HUD in play.
    if (auto* gui = runtime->world().findObjectOfType<game::GUIFunctions>()) {
        gui->hideInfoBox();
    }
    for (int i = 0; i < 10; ++i) {
        runtime->frame(1.0f / 60.0f);
    }
    return runtime;
}

// Frames with and without the map's camera taken in turn, so that the load of the machine drifts
// alike over both.
void levelFrame(benchmark::State& state) {
    MemorySettingsStore store;
    auto runtime = openLevel(store);
    GameObject* camera = runtime ? runtime->world().findByPath("minimap/MinimapCamera") : nullptr;
    if (!camera) {
        state.SkipWithError("no GL window or no level scene");
        return;
    }
    RenderSystem& render = runtime->render();
    auto timedFrame = [&](bool map) {
        camera->setActive(map);
        const auto start = std::chrono::steady_clock::now();
        runtime->frame(1.0f / 60.0f);
        render.finish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    timedFrame(true);
    double with = 0.0, without = 0.0;
    int drawsWith = 0, drawsWithout = 0;
    for (auto _ : state) {
        with += timedFrame(true);
        drawsWith = render.renderer()->stats().drawCalls;
        without += timedFrame(false);
        drawsWithout = render.renderer()->stats().drawCalls;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["with_map_ms"] = with / n;
    state.counters["without_map_ms"] = without / n;
    state.counters["map_share_pct"] = with > 0.0 ? 100.0 * (with - without) / with : 0.0;
    state.counters["map_draws"] = drawsWith - drawsWithout;
}
BENCHMARK(levelFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);

template <class T> void updateAll(World& world) {
    for (T* c : world.findObjectsOfType<T>()) {
        c->update();
    }
}

void interfaceCpu(benchmark::State& state) {
    MemorySettingsStore store;
    auto runtime = openLevel(store);
    if (!runtime) {
        state.SkipWithError("no GL window or no level scene");
        return;
    }
    World& world = runtime->world();
    // A struck enemy, so that the enemy panel does its work too.
    GameObject* dog = world.find("WildDog");
    auto* panel = world.findObjectOfType<game::ShowEnemyHealthC>();
    if (dog && panel) {
        panel->duration = 1e9f;
        panel->GetHP(100, *dog, dog->name());
    }
    GuiContext context;
    context.overlay = &runtime->render().overlay();
    context.screen = Vec2{1920.0f, 1080.0f};
    for (auto _ : state) {
        updateAll<game::NewHealthBarC>(world);
        updateAll<game::ShowEnemyHealthC>(world);
        updateAll<game::Minimap>(world);
        updateAll<game::MinimapMark>(world);
        updateAll<game::MinimapElement>(world);
        GuiScope scope(context);
        for (auto* map : world.findObjectsOfType<game::Minimap>()) {
            map->onGui();
        }
        runtime->render().overlay().clear();
    }
    state.counters["marks"] =
        static_cast<double>(world.findObjectsOfType<game::MinimapMark>().size());
}
BENCHMARK(interfaceCpu)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// For scale: the whole level interface laid out and painted into the frame's drawing list (every
// canvas, the touch controls and the drawn passes, the bars among them).
void wholeInterfaceCpu(benchmark::State& state) {
    MemorySettingsStore store;
    auto runtime = openLevel(store);
    UiSystem* ui = runtime ? UiSystem::of(runtime->world()) : nullptr;
    if (!ui) {
        state.SkipWithError("no GL window or no level scene");
        return;
    }
    for (auto _ : state) {
        ui->drawGui(runtime->world());
        runtime->render().overlay().clear();
    }
}
BENCHMARK(wholeInterfaceCpu)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
