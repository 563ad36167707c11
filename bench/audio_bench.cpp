#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace engine;

// Six seconds of noise, the length of the wind loop: mixing cost depends on the voices, not on
// what they play.
static AudioClip noiseBed() {
    AudioClip clip{"bed", std::vector<float>(synth::frames(6.0f))};
    synth::Noise noise(61);
    for (float& s : clip.samples) {
        s = noise.next() * 0.5f;
    }
    clip.loopable = true;
    return clip;
}

// One 512-frame device block with N voices, half of them spatial.
static void BM_MixBlock(benchmark::State& state) {
    Mixer mixer;
    mixer.setListener({0, 0, 0}, Quat{1, 0, 0, 0});
    auto clip = std::make_shared<AudioClip>(noiseBed());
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

BENCHMARK_MAIN();
