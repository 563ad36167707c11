// A fight in the level: N of the shipped hunters (wolves, wild dogs, bears: rig, animation, agent,
// sounds, AI) spread round the player cat in MainScene's free roam, every one of them seeing it
// from where it stands and running at it or its companions to strike, while the cat attacks
// without pause. Nobody can die, so the fight goes on for as long as the benchmark runs.
// Reported per frame: wall and process CPU milliseconds (all threads), the wall cost per animal
// over the same level without them ("animals" 0 is that level), and how many were in the fight
// (chasing or striking) when it ended.

#include "animal_curve.h"
#include "game/creatures/ai_set_c.h"
#include "level_fight.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr const char* kHunters[] = {"Wolf", "WildDog", "Bear"};

void BM_LevelFight(benchmark::State& state) {
    bench::LevelFight fight;
    if (!fight.ready) {
        state.SkipWithError("no level scene or no cat in it");
        return;
    }
    const auto total = static_cast<int>(state.range(0));
    std::vector<engine::Handle<game::AIsetC>> hunters;
    for (int i = 0; i < total; ++i) {
        engine::GameObject* o =
            fight.spawn(kHunters[i % std::size(kHunters)], fight.placeAmong(total));
        if (auto* ai = o ? o->getComponent<game::AIsetC>() : nullptr) {
            // Each sees the cat from anywhere in the field and never loses it.
            ai->detectRange = 200.0f;
            ai->lostSight = 200.0f;
            hunters.push_back(ai->handle<game::AIsetC>());
        }
    }
    fight.runtime.input().pressKey("Left Ctrl");
    fight.settle(60);
    double cpu = 0.0;
    for (auto _ : state) {
        const double before = bench::processCpuMs();
        fight.measuredFrame();
        cpu += bench::processCpuMs() - before;
    }
    int engaged = 0;
    for (const auto& h : hunters) {
        using S = game::AIsetC::AIState;
        engaged +=
            h && h->followTarget && (h->followState == S::Moving || h->followState == S::Pausing);
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["hunters"] = static_cast<double>(hunters.size());
    state.counters["engaged"] = engaged;
}
BENCHMARK(BM_LevelFight)->Apply(bench::animalCurve);

} // namespace

BENCHMARK_MAIN();
