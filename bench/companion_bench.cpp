// Companions at a fight in the level: three of the shipped companion wolves beside the cat in
// MainScene's free roam among 50 of the shipped hunters (rig, animation, agent, sounds, AI), in
// groups round it, all of them seeing it and nobody able to die. "thinking" 1 is the fight as it
// is; 0 is the same fight with the companions switched off where it left them after settling, so
// the difference of the two is what the companions cost a frame (their choices, moves, bites and
// what those bites set off). Reported per frame: wall and process CPU milliseconds, and how many
// companions were at a fight (running at or biting an enemy) when it ended.

#include "game/creatures/ai_set_c.h"
#include "game/player/ai_friend_c.h"
#include "level_fight.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr int kHunters = 50;
constexpr int kCompanions = 3;
constexpr const char* kKinds[] = {"Wolf", "WildDog", "Bear"};

void BM_CompanionFight(benchmark::State& state) {
    bench::LevelFight fight;
    if (!fight.ready) {
        state.SkipWithError("no level scene or no cat in it");
        return;
    }
    for (int i = 0; i < kHunters; ++i) {
        // A ring of groups round the cat, as a valley fight has them.
        const float angle = static_cast<float>(i) * 0.7f;
        const float radius = 6.0f + static_cast<float>(i % 10) * 3.0f;
        engine::GameObject* o = fight.spawn(
            kKinds[i % std::size(kKinds)], fight.ground(fight.centre.x + std::cos(angle) * radius,
                                                        fight.centre.z + std::sin(angle) * radius));
        if (auto* ai = o ? o->getComponent<game::AIsetC>() : nullptr) {
            ai->detectRange = 60.0f;
        }
    }
    std::vector<engine::Handle<game::AIfriendC>> companions;
    for (int i = 0; i < kCompanions; ++i) {
        engine::GameObject* o = fight.spawn(
            "CompanionWolf", fight.ground(fight.centre.x + static_cast<float>(i) * 2.0f - 2.0f,
                                          fight.centre.z - 2.0f));
        if (auto* ai = o ? o->getComponent<game::AIfriendC>() : nullptr) {
            ai->master = fight.cat->handle();
            companions.push_back(ai->handle<game::AIfriendC>());
        }
    }
    fight.runtime.input().pressKey("Left Ctrl");
    // Into the fight first; then, unless they think, they stand where it left them.
    fight.settle(120);
    for (const auto& c : companions) {
        if (c) {
            c->setEnabled(state.range(0) != 0);
        }
    }
    double cpu = 0.0;
    for (auto _ : state) {
        const double before = bench::processCpuMs();
        fight.measuredFrame();
        cpu += bench::processCpuMs() - before;
    }
    int engaged = 0;
    for (const auto& c : companions) {
        using S = game::AIfriendC::AIStatef;
        engaged += c && (c->followState == S::Moving || c->followState == S::Pausing);
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.counters["companions"] = static_cast<double>(companions.size());
    state.counters["engaged"] = engaged;
}
BENCHMARK(BM_CompanionFight)
    ->ArgName("thinking")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(600);

} // namespace

BENCHMARK_MAIN();
