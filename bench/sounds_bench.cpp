#include "engine/audio/sound_recipes.h"

#include <benchmark/benchmark.h>
#include <string>

// Making each of the game's clips; the music loops are the costly ones, made on first use.
// Registered from main, once the game's recipes are in.
int main(int argc, char** argv) {
    for (const std::string& name : engine::soundRecipes().names()) {
        benchmark::RegisterBenchmark(("BM_SynthesizeClip/" + name).c_str(),
                                     [name](benchmark::State& state) {
                                         for (auto _ : state) {
                                             benchmark::DoNotOptimize(engine::synthesizeClip(name));
                                         }
                                     })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
