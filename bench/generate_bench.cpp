/*
 * Times the generators behind the valley's terrain, the leopard's meshes and skin, and the pine
 * trees. Each loop repeats one kind of generation and hands the result to DoNotOptimize, so the
 * compiler cannot drop the work as unused.
 */
#include "engine/render/generate/part_meshes.h"
#include "engine/render/generate/terrain.h"
#include "game/content/pictures.h"
#include "game/content/props.h"
#include "game/content/valley.h"

#include <benchmark/benchmark.h>

namespace {

// The valley's height grid at the cell sizes the level may use.
void valleyHeightField(benchmark::State& state) {
    const float cell = static_cast<float>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::makeValleyHeightField(cell));
    }
}
BENCHMARK(valleyHeightField)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void valleyTerrainMesh(benchmark::State& state) {
    // The field is built before timing starts, so this result covers the mesh alone and not the
    // height grid.
    const engine::HeightField field =
        game::makeValleyHeightField(static_cast<float>(state.range(0)));
    engine::TerrainPalette palette;
    palette.waterLevel = game::Valley::kWaterLevel;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::makeTerrainMesh(field, palette));
    }
}
BENCHMARK(valleyTerrainMesh)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void leopardModel(benchmark::State& state) {
    // Loaded once, outside the loop, so reading the model is not counted.
    const auto model = engine::loadModel("snow_leopard", PROWL_CONTENT_DIR);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::buildPartMeshes(*model.model));
    }
}
BENCHMARK(leopardModel)->Unit(benchmark::kMicrosecond);

void leopardSkin(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::makeLeopardSkin(0, static_cast<int>(state.range(0))));
    }
}
BENCHMARK(leopardSkin)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

// One iteration makes all the variants, so the time is for the whole set, not for one tree.
void pineTrees(benchmark::State& state) {
    for (auto _ : state) {
        for (int v = 0; v < game::kPineVariants; ++v) {
            benchmark::DoNotOptimize(game::makePineTree(v));
        }
    }
}
BENCHMARK(pineTrees)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
