#include "engine/render/generate/part_meshes.h"
#include "engine/render/generate/props.h"
#include "engine/render/generate/skins.h"
#include "engine/render/generate/terrain.h"

#include <benchmark/benchmark.h>

namespace {

// The valley's height grid at the cell sizes the level may use.
void valleyHeightField(benchmark::State& state) {
    const float cell = static_cast<float>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::makeValleyHeightField(cell));
    }
}
BENCHMARK(valleyHeightField)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void valleyTerrainMesh(benchmark::State& state) {
    const engine::HeightField field =
        engine::makeValleyHeightField(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::makeTerrainMesh(field));
    }
}
BENCHMARK(valleyTerrainMesh)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void leopardModel(benchmark::State& state) {
    const auto model = engine::loadModel("snow_leopard", PROWL_CONTENT_DIR);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::buildPartMeshes(*model.model));
    }
}
BENCHMARK(leopardModel)->Unit(benchmark::kMicrosecond);

void leopardSkin(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::makeLeopardSkin(0, static_cast<int>(state.range(0))));
    }
}
BENCHMARK(leopardSkin)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

void pineTrees(benchmark::State& state) {
    for (auto _ : state) {
        for (int v = 0; v < engine::kPineVariants; ++v) {
            benchmark::DoNotOptimize(engine::makePineTree(v));
        }
    }
}
BENCHMARK(pineTrees)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
