/*
 * Supplies the per-sample parts of sound synthesis and the passes that finish a buffer.
 * Oscillators, noise, filters and Decay keep state between calls, so each object serves one voice
 * and is stepped once per frame, in order. The envelope functions depend on time alone.
 * normalize() and foldLoop() work in place on a complete buffer.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {

namespace {

constexpr int kTableSize = 4096;

// sin(2 pi x) for x in [0, 1), from a table; plenty exact for sounds and far cheaper than sin.
float tableSine(float x) {
    // The extra last entry gives table[i + 1] a value when i is 4095.
    static const std::vector<float> table = [] {
        std::vector<float> t(kTableSize + 1);
        for (int i = 0; i <= kTableSize; ++i) {
            t[i] = static_cast<float>(std::sin(6.283185307179586 * i / kTableSize));
        }
        return t;
    }();
    const float at = x * kTableSize;
    // A phase can round up to exactly 1; the clamp then reads the last step with frac = 1.
    const int i = std::clamp(static_cast<int>(at), 0, kTableSize - 1);
    const float frac = at - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * frac;
}

// Smooths the jump of a saw or square at phase 0 so it does not alias (polyBLEP).
float blep(float p, float dt) {
    // The correction spans one sample step on each side of the wrap: here it goes from -1 at p = 0
    // to 0 at p = dt, and below from 0 up to 1 as p nears 1.
    if (p < dt) {
        const float x = p / dt;
        return x + x - x * x - 1.0f;
    }
    if (p > 1.0f - dt) {
        const float x = (p - 1.0f) / dt;
        return x * x + x + x + 1.0f;
    }
    return 0.0f;
}

} // namespace

std::size_t frames(float seconds) {
    return static_cast<std::size_t>(std::max(seconds, 0.0f) * kRate);
}

float Noise::next() {
    return unit() * 2.0f - 1.0f;
}

float Noise::unit() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and 1 is never
    // reached.
    return static_cast<float>(state_ >> 8) / 16777216.0f;
}

float Osc::step(float hz) {
    // Returns the phase before the step, so a new oscillator starts at 0.
    const float p = phase_;
    phase_ += hz / kRate;
    phase_ -= std::floor(phase_);
    return p;
}

float Osc::sine(float hz) {
    return tableSine(step(hz));
}

float Osc::saw(float hz) {
    // The lower bound keeps blep() from dividing by zero at 0 Hz.
    const float dt = std::clamp(hz / kRate, 1e-6f, 0.5f);
    const float p = step(hz);
    return (2.0f * p - 1.0f - blep(p, dt)) * 0.5f;
}

float Osc::square(float hz) {
    const float dt = std::clamp(hz / kRate, 1e-6f, 0.5f);
    const float p = step(hz);
    float q = p < 0.5f ? 1.0f : -1.0f;
    q += blep(p, dt);
    // A square also drops at phase 0.5. Shifting the phase by half lets the same correction smooth
    // that jump, with the opposite sign.
    float half = p + 0.5f;
    half -= std::floor(half);
    q -= blep(half, dt);
    return q * 0.5f;
}

Rotor::Rotor(float hz)
    : stepC_(std::cos(6.283185307179586 * hz / kRate)),
      stepS_(std::sin(6.283185307179586 * hz / kRate)) {}

void Rotor::renormalize() {
    sinceFix_ = 0;
    const double k = 1.0 / std::sqrt(c_ * c_ + s_ * s_);
    c_ *= k;
    s_ *= k;
}

void Filter::run(float in, float hz, float q) {
    // The sine is looked up again only when the cutoff changes. It is held between 10 Hz and a
    // fifth of the sample rate, 8820 Hz.
    if (hz != lastHz_) {
        lastHz_ = hz;
        f_ = 2.0f * tableSine(0.5f * std::clamp(hz, 10.0f, kRate * 0.2f) / kRate);
    }
    const float f = f_;
    const float damp = 1.0f / std::max(q, 0.5f);
    // The order matters: low takes the old band, high the new low, and band the new high. Each
    // call advances all three, so one Filter should carry one signal.
    low_ += f * band_;
    high_ = in - low_ - damp * band_;
    band_ += f * high_;
}

float Filter::lowpass(float in, float hz, float q) {
    run(in, hz, q);
    return low_;
}

float Filter::bandpass(float in, float hz, float q) {
    run(in, hz, q);
    return band_;
}

float Filter::highpass(float in, float hz, float q) {
    run(in, hz, q);
    return high_;
}

// At least one attack frame keeps rise_ finite. Multiplying by fall_ for `decay` seconds gives
// exp(-6.9), about 0.001.
Decay::Decay(float attack, float decay)
    : attackLeft_(std::max<std::size_t>(frames(attack), 1)),
      rise_(1.0f / static_cast<float>(attackLeft_)),
      fall_(std::exp(-6.9f / (std::max(decay, 1e-3f) * kRate))) {}

float envelope(float t, float attack, float decay) {
    if (t < 0.0f) {
        return 0.0f;
    }
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-6.9f * (t - attack) / std::max(decay, 1e-3f));
}

float envelopeAHR(float t, float attack, float hold, float release) {
    if (t < 0.0f) {
        return 0.0f;
    }
    if (t < attack) {
        return t / attack;
    }
    t -= attack;
    if (t < hold) {
        return 1.0f;
    }
    t -= hold;
    if (t < release) {
        const float x = 1.0f - t / release;
        return x * x;
    }
    return 0.0f;
}

float noteHz(int midiNote) {
    // Note 69 is 440 Hz and 12 steps double it, so 81 gives 880.
    return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

void normalize(std::vector<float>& samples, float peak) {
    float top = 0.0f;
    for (float s : samples) {
        top = std::max(top, std::abs(s));
    }
    if (top <= 0.0f) {
        return;
    }
    const float k = peak / top;
    for (float& s : samples) {
        s *= k;
    }
}

void foldLoop(std::vector<float>& samples, std::size_t overlap) {
    // A clip too short for head and tail to stay apart is left as it is.
    if (overlap == 0 || samples.size() <= 2 * overlap) {
        return;
    }
    const std::size_t body = samples.size() - overlap;
    for (std::size_t i = 0; i < overlap; ++i) {
        // Equal-power crossfade: the tail carries on from the body's end into the head.
        const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(overlap);
        // Sine and cosine squared add up to 1, which keeps the loudness of unrelated noise level.
        // The first sample comes almost wholly from samples[body], the one that followed the new
        // last sample.
        const float in = std::sin(x * 1.5707963f);
        const float out = std::cos(x * 1.5707963f);
        samples[i] = samples[i] * in + samples[body + i] * out;
    }
    samples.resize(body);
}

} // namespace engine::synth
