// The animals' voices: the cats' roar and growl, the bear, the wolf's howl, and the bite,
// hurt and eating sounds of a fight.
#include "engine/audio/sound_recipes.h"
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

using namespace engine::synth;
using Samples = std::vector<float>;

// Throaty cat or bear voice: a buzzing source through two moving formants.
Samples beastVoice(float length, float lowHz, float highHz, float rasp, float formant,
                   std::uint32_t seed) {
    Samples s(frames(length));
    Osc source;
    Osc wobble;
    Osc flutter;
    Noise noise(seed);
    Filter f1;
    Filter f2;
    Filter tone;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        const float x = t / length;
        // Rise to a peak at a third of the way, then fall away lower than it started.
        const float contour = x < 0.3f ? x / 0.3f : 1.0f - (x - 0.3f) / 0.7f * 1.2f;
        // The floor of -0.2 matches the contour's own end value, so rounding cannot push the pitch
        // lower. The wobble is scaled by lowHz, not by the current pitch, and stays equally wide
        // in Hz throughout.
        const float hz =
            lowHz + (highHz - lowHz) * std::max(contour, -0.2f) + wobble.sine(5.5f) * lowHz * 0.04f;
        // Rasp sets the depth of the flutter: the gain swings between 1 - rasp and 1, so the
        // growl's 0.9 nearly closes the source 27 times a second while the roar's 0.35 only
        // roughens it.
        const float rattle = 1.0f - rasp * 0.5f * (1.0f + flutter.sine(27.0f));
        const float buzz = source.saw(hz) * rattle + noise.next() * rasp * 0.6f;
        // The first formant follows the pitch contour, for the roar from 520 Hz up to 780 and down
        // to 468, as if the mouth opened and closed. The second stays at 2.4 times `formant`.
        const float shaped = f1.bandpass(buzz, formant * (0.8f + 0.4f * contour), 2.0f) +
                             f2.bandpass(buzz, formant * 2.4f, 3.0f) * 0.5f;
        // A little unfiltered buzz keeps some edge on the voice. The three envelope shares add up
        // to 1, so the fade ends with the buffer at any length; keep that sum when changing one.
        s[i] = tone.lowpass(shaped + buzz * 0.2f, 4000.0f) *
               envelopeAHR(t, length * 0.12f, length * 0.45f, length * 0.43f);
    }
    normalize(s, 0.9f);
    return s;
}

Samples bite() {
    Samples s(frames(0.3f));
    Noise noise(23);
    Filter snap;
    Osc thump;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        // The crack and the later snap share one noise stream, two draws per sample, so adding or
        // dropping a draw changes both.
        const float crack = snap.bandpass(noise.next(), 2200.0f, 1.5f) * envelope(t, 0.002f, 0.06f);
        const float body = thump.sine(140.0f - 60.0f * t / 0.3f) * envelope(t, 0.004f, 0.18f);
        // A second, softer snap as the jaws close.
        const float close = noise.next() * envelope(t - 0.09f, 0.002f, 0.04f) * 0.4f;
        s[i] = crack * 1.4f + body * 0.9f + close;
    }
    normalize(s, 0.9f);
    return s;
}

Samples hurt() {
    Samples s(frames(0.45f));
    Osc osc;
    Noise noise(31);
    Filter f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        // A falling yelp: 520 Hz down to 220 Hz across the buffer. The divisor repeats the
        // buffer's length and must change with it.
        const float hz = 520.0f - 300.0f * t / 0.45f;
        s[i] =
            f.bandpass(osc.saw(hz) + noise.next() * 0.3f, 1100.0f, 1.5f) * envelope(t, 0.01f, 0.4f);
    }
    normalize(s, 0.8f);
    return s;
}

Samples eat() {
    Samples s(frames(0.9f));
    Noise noise(37);
    Filter f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        // Three chews a little under a third of a second apart.
        const float chew = std::fmod(t, 0.28f);
        // `chew` is the time since the current chew began, so the band climbs from 700 Hz to at
        // most 840 Hz and drops back as the next one starts.
        s[i] =
            f.bandpass(noise.next(), 700.0f + 500.0f * chew, 1.2f) * envelope(chew, 0.01f, 0.15f);
    }
    normalize(s, 0.7f);
    return s;
}

Samples wolf() {
    const float length = 2.2f;
    Samples s(frames(length));
    Osc voice;
    Osc harmonic;
    Osc vibrato;
    Noise noise(53);
    Filter breath;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        const float x = t / length;
        const float glide =
            x < 0.25f ? 380.0f + 340.0f * (x / 0.25f) : 720.0f - 200.0f * ((x - 0.25f) / 0.75f);
        const float hz = glide * (1.0f + 0.012f * vibrato.sine(5.0f) * x);
        const float tone = voice.sine(hz) + harmonic.sine(hz * 2.0f) * 0.15f;
        const float air = breath.bandpass(noise.next(), hz * 2.0f, 2.0f) * 0.25f;
        s[i] = (tone + air) * envelopeAHR(t, 0.25f, 1.2f, 0.75f);
    }
    normalize(s, 0.8f);
    return s;
}

[[maybe_unused]] const bool registered = engine::soundRecipes().add({
    {"roar", {[] { return beastVoice(1.6f, 95.0f, 170.0f, 0.35f, 650.0f, 3); }}},
    {"growl", {[] { return beastVoice(1.3f, 55.0f, 75.0f, 0.9f, 420.0f, 5); }}},
    {"bear", {[] { return beastVoice(1.5f, 60.0f, 110.0f, 0.6f, 380.0f, 7); }}},
    {"wolf", {wolf}},
    {"bite", {bite}},
    {"hurt", {hurt}},
    {"eat", {eat}},
});

} // namespace

} // namespace game
