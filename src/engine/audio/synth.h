#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Small building blocks for sounds made in code: oscillators, noise, filters, envelopes.
namespace engine::synth {

inline constexpr float kRate = 44100.0f;
inline constexpr float kTau = 6.28318530718f;

std::size_t frames(float seconds);
// Seconds from the start of a clip to one of its frames.
inline float timeOf(std::size_t frame) {
    return static_cast<float>(frame) / kRate;
}

// White noise in -1..1 from a fixed seed, so every run makes the same sounds.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float next();
    // Uniform in [0, 1).
    float unit();

private:
    std::uint32_t state_;
};

// Phase-accumulating oscillator; frequency may change every sample.
class Osc {
public:
    float sine(float hz);
    // Saw and square with softened edges, so high notes do not alias; both in -0.5..0.5.
    float saw(float hz);
    float square(float hz);

private:
    float step(float hz);
    float phase_ = 0.0f;
};

// A sine of fixed frequency by rotating a phasor: a few multiplies a sample, for long notes.
class Rotor {
public:
    explicit Rotor(float hz);
    float next() {
        const float out = static_cast<float>(s_);
        const double c = c_ * stepC_ - s_ * stepS_;
        s_ = s_ * stepC_ + c_ * stepS_;
        c_ = c;
        if (++sinceFix_ == 4096) {
            renormalize();
        }
        return out;
    }

private:
    // Keeps the phasor on the unit circle against rounding drift.
    void renormalize();
    double c_ = 1.0;
    double s_ = 0.0;
    double stepC_;
    double stepS_;
    int sinceFix_ = 0;
};

// Two-pole state-variable filter; cutoff may change every sample.
class Filter {
public:
    float lowpass(float in, float hz, float q = 0.7f);
    float bandpass(float in, float hz, float q = 1.0f);
    float highpass(float in, float hz, float q = 0.7f);

private:
    void run(float in, float hz, float q);
    float low_ = 0.0f;
    float band_ = 0.0f;
    float high_ = 0.0f;
    float lastHz_ = -1.0f;
    float f_ = 0.0f;
};

// The same shape as envelope(), a sample at a time without calling exp.
class Decay {
public:
    Decay(float attack, float decay);
    float next() {
        const float out = level_;
        if (attackLeft_ > 0) {
            --attackLeft_;
            level_ = level_ + rise_ < 1.0f ? level_ + rise_ : 1.0f;
        } else {
            level_ *= fall_;
        }
        return out;
    }

private:
    std::size_t attackLeft_;
    float rise_;
    float level_ = 0.0f;
    float fall_;
};

// Linear attack then exponential decay to about -60 dB at `decay` seconds after the attack.
float envelope(float t, float attack, float decay);
// Attack, hold at 1, release; zero outside [0, attack + hold + release].
float envelopeAHR(float t, float attack, float hold, float release);
float noteHz(int midiNote);

// Scales so the loudest sample is `peak`; silent input stays silent.
void normalize(std::vector<float>& samples, float peak);
// Folds the last `overlap` samples into the first ones with a crossfade and drops them, so the
// clip runs seamlessly from its end back to its start.
void foldLoop(std::vector<float>& samples, std::size_t overlap);

} // namespace engine::synth
