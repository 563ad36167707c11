#pragma once

#include <benchmark/benchmark.h>

namespace bench {

// The crowd sizes a many-animals benchmark runs over, for the per-animal cost from 100 to 800.
// The same frames every run (20 s of play after 2 s of settling), so runs and profiles of them
// compare: the herd spreads and the fight closes in as it goes on.
inline void animalCurve(benchmark::internal::Benchmark* b) {
    b->ArgName("animals")
        ->Arg(0)
        ->Arg(100)
        ->Arg(200)
        ->Arg(400)
        ->Arg(800)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(600);
}

} // namespace bench
