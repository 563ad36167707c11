#include "engine/audio/mixer.h"
#include "engine/audio/sound_bank.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace engine;

// One 512-frame device block with N voices, half of them spatial.
static void BM_MixBlock(benchmark::State& state) {
    Mixer mixer;
    mixer.setListener({0, 0, 0}, Quat{1, 0, 0, 0});
    auto clip = std::make_shared<AudioClip>(*synthesizeClip("wind"));
    const auto voices = static_cast<int>(state.range(0));
    for (int i = 0; i < voices; ++i) {
        VoiceSettings s{.pitch = 1.0f + 0.01f * static_cast<float>(i % 7),
                        .loop = true,
                        .spatial = i % 2 == 0,
                        .position = {static_cast<float>(i), 0, 5}};
        mixer.play(clip, s);
    }
    std::vector<float> out(512 * Mixer::kChannels);
    for (auto _ : state) {
        mixer.mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(16)->Arg(64);

// Making each built-in clip; the music loops are the costly ones, made on first use.
static void BM_SynthesizeClip(benchmark::State& state) {
    const std::string& name = builtInClipNames()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(name);
    for (auto _ : state) {
        benchmark::DoNotOptimize(synthesizeClip(name));
    }
}
BENCHMARK(BM_SynthesizeClip)
    ->DenseRange(0, static_cast<int>(builtInClipNames().size()) - 1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
