// The valley's looping beds: wind and running water.
#include "engine/audio/sound_recipes.h"
#include "engine/audio/synth.h"

#include <cmath>

namespace game {

namespace {

using namespace engine::synth;
using Samples = std::vector<float>;

// An ambient bed that loops without a seam: `write` fills `length` plus `overlap` seconds and
// the overlap is folded back onto the start.
template <class Write> Samples ambientLoop(float length, float overlap, Write write) {
    Samples s(frames(length + overlap));
    write(s);
    foldLoop(s, frames(overlap));
    normalize(s, 0.5f);
    return s;
}

Samples wind() {
    const float length = 6.0f;
    return ambientLoop(length, 0.5f, [length](Samples& s) {
        Noise noise(61);
        Filter f;
        Filter g;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = timeOf(i);
            // Gusts repeat with the loop's length, so the fold hides only the noise itself.
            const float gust = 0.5f + 0.3f * std::sin(kTau * t / length) +
                               0.2f * std::sin(kTau * 3.0f * t / length + 1.0f);
            const float n = noise.next();
            s[i] =
                (f.bandpass(n, 300.0f + 500.0f * gust, 2.5f) + g.lowpass(n, 200.0f) * 0.5f) * gust;
        }
    });
}

Samples water() {
    const float length = 4.0f;
    return ambientLoop(length, 0.4f, [length](Samples& s) {
        Noise noise(67);
        Filter rush;
        Filter low;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float n = noise.next();
            s[i] = rush.bandpass(n, 1200.0f, 0.8f) * 0.4f + low.lowpass(n, 350.0f) * 0.6f;
        }
        // Bubbles: short rising chirps scattered through the bed.
        Noise place(71);
        for (int b = 0; b < 40; ++b) {
            const std::size_t start = static_cast<std::size_t>(place.unit() * (length * kRate));
            const float hz = 500.0f + place.unit() * 900.0f;
            const float size = 0.02f + place.unit() * 0.04f;
            Osc osc;
            for (std::size_t i = 0; i < frames(size * 2.0f) && start + i < s.size(); ++i) {
                const float t = timeOf(i);
                s[start + i] +=
                    osc.sine(hz * (1.0f + t / size)) * envelope(t, 0.002f, size) * 0.35f;
            }
        }
    });
}

[[maybe_unused]] const bool registered = engine::soundRecipes().add({
    {"wind", {wind, true}},
    {"water", {water, true}},
});

} // namespace

} // namespace game
