// The two music loops: calm for roaming, driving for the hunt.
#include "engine/audio/sound_recipes.h"
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

using namespace engine::synth;
using Samples = std::vector<float>;

// Music is written into a ring of exactly the loop's length: a note that rings past the end
// carries on at the start, so the loop has no seam.
class Score {
public:
    // `beat_` is declared before `ring_` and so is set first; the ring's length depends on it, so
    // keep the members in that order. Four bars of four beats at 72 a minute make 16 * 0.833 =
    // 13.33 seconds.
    Score(float bpm, int bars) : beat_(60.0f / bpm), ring_(frames(beat_ * 4.0f * bars)) {}

    float beat() const { return beat_; }
    // Call this last: it moves the ring out and leaves it empty, and add() would then take a
    // remainder by zero.
    Samples take() { return std::move(ring_); }

    // A pluck decays at its own rate whatever `beats` says, which then only moves the point where
    // it is cut off. A pad swells, holds and releases according to `beats`.
    void note(float atBeat, float beats, int midi, float level, bool pluck, float bright = 0.3f) {
        const float hold = beats * beat_;
        const float hz = noteHz(midi);
        const std::size_t begin = frames(atBeat * beat_);
        const std::size_t count = frames(hold + (pluck ? 1.2f : 0.8f));
        // At most 0.4 of the hold, so with the 0.6 plateau below it never outlasts `hold`, and the
        // 0.8 second release fits inside `count`.
        const float attack = std::min(0.4f, hold * 0.4f);
        Rotor fund(hz);
        Rotor second(hz * 2.0f);
        Decay pluckEnv(0.004f, 1.0f);
        for (std::size_t i = 0; i < count; ++i) {
            const float env =
                pluck ? pluckEnv.next() : envelopeAHR(timeOf(i), attack, hold * 0.6f, 0.8f);
            const float v = fund.next() + second.next() * bright;
            add(begin + i, v * env * level);
        }
    }

    void kick(float atBeat, float level) {
        const std::size_t begin = frames(atBeat * beat_);
        Osc osc;
        Decay env(0.002f, 0.25f);
        float sweep = 90.0f;
        // A per-sample factor that shrinks the sweep by e every 1/30 second at any sample rate:
        // the pitch drops from 135 Hz to about 50 Hz in a tenth of a second and settles towards
        // 45.
        const float settle = std::exp(-30.0f / kRate);
        for (std::size_t i = 0; i < frames(0.3f); ++i) {
            add(begin + i, osc.sine(45.0f + sweep) * env.next() * level);
            sweep *= settle;
        }
    }

    void shaker(float atBeat, float level, std::uint32_t seed) {
        const std::size_t begin = frames(atBeat * beat_);
        Noise noise(seed);
        Filter f;
        Decay env(0.003f, 0.06f);
        for (std::size_t i = 0; i < frames(0.08f); ++i) {
            add(begin + i, f.highpass(noise.next(), 6000.0f) * env.next() * level);
        }
    }

private:
    void add(std::size_t at, float v) {
        // The last calm melody note starts at 12.5 seconds and lasts 2.03, so its final 1.2
        // seconds land at the start of the 13.33 second ring. Samples are added, never assigned,
        // so overlapping notes mix in whatever order they are written.
        if (at >= ring_.size()) {
            at %= ring_.size();
        }
        ring_[at] += v;
    }

    float beat_;
    Samples ring_;
};

Samples musicCalm() {
    // A minor, F, C, G: slow pads under a pentatonic melody at 72 beats a minute.
    Score score(72.0f, 4);
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    const int melody[16] = {69, 72, 76, 74, 72, 69, 67, 69, 72, 74, 76, 79, 76, 74, 72, 67};
    for (int bar = 0; bar < 4; ++bar) {
        for (int n : chords[bar]) {
            score.note(bar * 4.0f, 3.8f, n, 0.12f, false, 0.1f);
        }
        // The chord's root an octave down, as the bass.
        score.note(bar * 4.0f, 3.8f, chords[bar][0] - 12, 0.18f, false, 0.2f);
        for (int b = 0; b < 4; ++b) {
            score.note(bar * 4.0f + b, 1.0f, melody[bar * 4 + b], 0.1f, true, 0.25f);
        }
    }
    Samples s = score.take();
    normalize(s, 0.6f);
    return s;
}

Samples musicHunt() {
    // D minor, B flat, C, A at 112 beats a minute: driving eighth-note bass and a pulse.
    Score score(112.0f, 4);
    const int roots[4] = {38, 34, 36, 33};
    const int stab[4][3] = {{62, 65, 69}, {58, 62, 65}, {60, 64, 67}, {61, 64, 69}};
    std::uint32_t seed = 100;
    for (int bar = 0; bar < 4; ++bar) {
        for (int e = 0; e < 8; ++e) {
            const float at = bar * 4.0f + e * 0.5f;
            // The fourth and eighth notes of each bar jump up an octave.
            score.note(at, 0.4f, roots[bar] + (e % 4 == 3 ? 12 : 0), 0.22f, true, 0.6f);
            // The shaker falls halfway between bass notes. A new seed for each hit keeps the hits
            // from sounding identical.
            score.shaker(at + 0.25f, e % 2 ? 0.06f : 0.1f, seed++);
        }
        for (int b = 0; b < 4; b += 2) {
            score.kick(bar * 4.0f + b, 0.5f);
        }
        // A softer kick on the last half beat leads into the next bar, or round the loop to the
        // first.
        score.kick(bar * 4.0f + 3.5f, 0.3f);
        for (int n : stab[bar]) {
            score.note(bar * 4.0f + 1.0f, 0.3f, n, 0.07f, true, 0.5f);
            score.note(bar * 4.0f + 2.5f, 0.3f, n, 0.05f, true, 0.5f);
        }
    }
    Samples s = score.take();
    // Levelled only once the wrapped tails are in, since they add to the peaks at the start.
    normalize(s, 0.7f);
    return s;
}

[[maybe_unused]] const bool registered = engine::soundRecipes().add({
    {"music_calm", {musicCalm, true, true}},
    {"music_hunt", {musicHunt, true, true}},
});

} // namespace

} // namespace game
