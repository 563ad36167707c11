// Short sounds of the cat's moves and the interface: clicks, footsteps in snow, the jump and
// the stings of success, failure and a coin.
#include "engine/audio/sound_recipes.h"
#include "engine/audio/synth.h"

namespace game {

namespace {

using namespace engine::synth;
using Samples = std::vector<float>;

Samples click() {
    Samples s(frames(0.035f));
    Osc osc;
    Noise noise(11);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        // The tone carries the click and the noise roughens its start; the 0.7 and 0.3 are only a
        // balance, since the level is set afterwards.
        s[i] = (osc.sine(1900.0f) * 0.7f + noise.next() * 0.3f) * envelope(t, 0.001f, 0.03f);
    }
    normalize(s, 0.8f);
    return s;
}

// Snow crunch: many tiny crackles in a band-limited noise bed.
Samples crunch(float length, float brightness, std::uint32_t seed) {
    Samples s(frames(length));
    Noise noise(seed);
    Filter bed;
    Filter grit;
    float crackle = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        // About one sample in 67 starts a new crackle, which replaces what is left of the last one
        // instead of adding to it.
        if (noise.unit() < 0.015f) {
            crackle = noise.next();
        }
        // Halves the crackle roughly every ten samples, so one has usually died out before the
        // next and they are heard as separate ticks.
        crackle *= 0.93f;
        const float body = bed.bandpass(noise.next(), 900.0f * brightness, 0.9f);
        const float bits = grit.highpass(crackle + noise.next() * 0.1f, 2500.0f * brightness);
        s[i] = (body * 0.8f + bits * 1.2f) * envelope(t, 0.012f, length * 0.8f);
    }
    normalize(s, 0.7f);
    return s;
}

Samples jump() {
    Samples s(frames(0.35f));
    Noise noise(41);
    Filter f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        // The band sweeps up from 400 to 2800 Hz for a rising whoosh. The envelope's 0.05 + 0.08 +
        // 0.22 seconds equal the buffer's 0.35, so change them together.
        s[i] = f.bandpass(noise.next(), 400.0f + 2400.0f * t / 0.35f, 1.2f) *
               envelopeAHR(t, 0.05f, 0.08f, 0.22f);
    }
    normalize(s, 0.6f);
    return s;
}

// Bell-like notes one after another; negative steps fall.
Samples sting(const std::vector<int>& notes, float spacing, float ring, float bright, bool soft) {
    // `notes` must not be empty: size() is unsigned, so size() - 1 would wrap round to a huge
    // length. The success sting lasts 0.12 * 3 + 0.9 = 1.26 seconds.
    const float length = spacing * static_cast<float>(notes.size() - 1) + ring;
    Samples s(frames(length));
    for (std::size_t n = 0; n < notes.size(); ++n) {
        const float start = spacing * static_cast<float>(n);
        const float hz = noteHz(notes[n]);
        Osc fund;
        Osc over;
        // Each note gets fresh envelopes, which advance by one step per next() call and so must be
        // called once for every sample. The overtone's decay is shorter, leaving a purer tone as
        // the bell rings on.
        Decay env(0.005f, ring);
        Decay shine(0.002f, ring * 0.3f);
        // Runs to the end of the buffer and adds, so earlier notes keep ringing under later ones.
        for (std::size_t i = frames(start); i < s.size(); ++i) {
            const float tone = soft ? fund.square(hz) * 0.6f : fund.sine(hz);
            s[i] += (tone + over.sine(hz * 2.01f) * bright * shine.next()) * env.next() * 0.5f;
        }
    }
    normalize(s, 0.8f);
    return s;
}

[[maybe_unused]] const bool registered = engine::soundRecipes().add({
    {"click", {click}},
    {"footstep_snow", {[] { return crunch(0.22f, 1.0f, 17); }}},
    {"footstep_run", {[] { return crunch(0.15f, 1.3f, 19); }}},
    {"jump", {jump}},
    {"success", {[] {
         return sting({72, 76, 79, 84}, 0.12f, 0.9f, 0.4f, false);
     }}},
    {"failure", {[] {
         // The triad falls in C minor, where the success sting climbs in C major.
         return sting({67, 63, 60, 55}, 0.22f, 0.8f, 0.1f, true);
     }}},
    {"coin", {[] {
         return sting({88, 93}, 0.07f, 0.4f, 0.5f, false);
     }}},
});

} // namespace

} // namespace game
