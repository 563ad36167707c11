// The level's interface in the shipped level at 1920x1080: laying out every shown canvas and
// hit-testing the places a player touches (the stick, the action buttons, the pause button, a
// panel's button), per frame, with the quest's HUD up and again with the pause menu open. The
// minimap's layer is switched off here: its pass is measured on its own.

#include "engine/content/scene_manager.h"
#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/hud/gui_functions.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace engine;

std::unique_ptr<Runtime> level(MemorySettingsStore& store) {
    store.setInt("Tutorial", 1);
    store.setInt("Quest", 4);
    RuntimeOptions options;
    options.settings = &store;
    auto runtime = std::make_unique<Runtime>(options);
    runtime->ui().setScreenSize({1920.0f, 1080.0f});
    runtime->scenes().loadNow("MainScene");
    for (int i = 0; i < 80; ++i) {
        runtime->frame(1.0f / 16.0f); // the opening cutscene, up to the statement box
    }
    auto& gui = *runtime->world().findObjectOfType<game::GUIFunctions>(true);
    gui.hideInfoBox();
    runtime->frame(1.0f / 16.0f);
    if (auto* map = runtime->world().findByPath("minimap")) {
        map->setActive(false);
    }
    return runtime;
}

void layoutAndHits(benchmark::State& state, bool paused) {
    MemorySettingsStore store;
    auto runtime = level(store);
    if (paused) {
        runtime->world().findObjectOfType<game::GUIFunctions>(true)->OnOffMenu();
    }
    UiSystem& ui = runtime->ui();
    const Vec2 touches[] = {{240, 860}, {1700, 900}, {1560, 760}, {1840, 60}, {960, 600}};
    for (auto _ : state) {
        const UiLayout& layout = ui.relayout();
        benchmark::DoNotOptimize(&layout);
        for (const Vec2& p : touches) {
            benchmark::DoNotOptimize(ui.hitTest(p));
        }
    }
    state.counters["elements"] = static_cast<double>(ui.layout().elements().size());
}

void BM_HudLayoutAndHitTest(benchmark::State& state) {
    layoutAndHits(state, false);
}
BENCHMARK(BM_HudLayoutAndHitTest)->Unit(benchmark::kMicrosecond);

void BM_PauseMenuLayoutAndHitTest(benchmark::State& state) {
    layoutAndHits(state, true);
}
BENCHMARK(BM_PauseMenuLayoutAndHitTest)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
