#include "engine/audio/sound_recipes.h"
#include "engine/audio/synth.h"

#include <cmath>

// The audio tests' own sounds, so they play without the game's: a 35 ms tick and a two-second
// hum that loops.
namespace {

using namespace engine::synth;

std::vector<float> tone(float seconds, float hz, bool fade) {
    std::vector<float> s(frames(seconds));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        s[i] = 0.5f * std::sin(kTau * hz * t) * (fade ? envelope(t, 0.001f, seconds * 0.8f) : 1.0f);
    }
    return s;
}

[[maybe_unused]] const bool registered = engine::soundRecipes().add({
    {"tick", {[] { return tone(0.035f, 1800.0f, true); }}},
    {"hum", {[] { return tone(2.0f, 110.0f, false); }, true}},
});

} // namespace
