/*
 * Synthesizes short effects, ambient loops and music as sample buffers. A recipe function sizes
 * its buffer with frames(), runs its own oscillators, noise and filters through it sample by
 * sample, and scales the result with normalize(). recipes() ties these functions to names;
 * synthesizeClip() looks a name up, runs the recipe and wraps the samples in a clip. Nothing is
 * cached, so each call computes the sound again, and fixed noise seeds make it come out the same.
 * Loops close in two ways: ambientLoop() crossfades a spare tail into the start, while Score wraps
 * late notes round its ring.
 */
#include "engine/audio/sound_bank.h"

#include "engine/audio/synth.h"

#include <cmath>
#include <functional>
#include <map>

namespace engine {

namespace {

using namespace synth;
using Samples = std::vector<float>;

float timeOf(std::size_t i) {
    return static_cast<float>(i) / kRate;
}

// The envelope is down to about a thousandth at 31 ms (1 ms attack plus 30 ms decay), so the 35 ms
// buffer can end there without an audible cut.
Samples click() {
    Samples s(frames(0.035f));
    Osc osc;
    Noise noise(11);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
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
        // At 44100 samples a second a chance of 0.015 starts about 660 crackles a second, each at
        // a random level and sign.
        if (noise.unit() < 0.015f) {
            crackle = noise.next();
        }
        // A crackle halves in about ten samples, so it is heard as a tick and not as a tone.
        crackle *= 0.93f;
        // Brightness moves both filters together: 1.3 puts the body at 1170 Hz and the grit above
        // 3250 Hz.
        const float body = bed.bandpass(noise.next(), 900.0f * brightness, 0.9f);
        const float bits = grit.highpass(crackle + noise.next() * 0.1f, 2500.0f * brightness);
        s[i] = (body * 0.8f + bits * 1.2f) * envelope(t, 0.012f, length * 0.8f);
    }
    normalize(s, 0.7f);
    return s;
}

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
        // The contour goes from 0 up to 1 and down to -0.2, so a voice of 95 to 170 Hz starts at
        // 95, peaks at 170 and ends near 80. The wobble adds up to 4 percent of lowHz either way.
        const float hz =
            lowHz + (highHz - lowHz) * std::max(contour, -0.2f) + wobble.sine(5.5f) * lowHz * 0.04f;
        // Flutter swings between -1 and 1, so the buzz is scaled between 1 - rasp and 1, 27 times
        // a second: a rasp of 0.9 nearly shuts the voice off on each beat.
        const float rattle = 1.0f - rasp * 0.5f * (1.0f + flutter.sine(27.0f));
        const float buzz = source.saw(hz) * rattle + noise.next() * rasp * 0.6f;
        // The first formant follows the contour and the second stays put. For a formant of 650 Hz
        // the first moves from 520 to 780 and down to 468, while the second sits at 1560.
        const float shaped = f1.bandpass(buzz, formant * (0.8f + 0.4f * contour), 2.0f) +
                             f2.bandpass(buzz, formant * 2.4f, 3.0f) * 0.5f;
        // The three envelope parts add up to the whole length (0.12 + 0.45 + 0.43), so the release
        // reaches zero just as the buffer ends.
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
        const float crack = snap.bandpass(noise.next(), 2200.0f, 1.5f) * envelope(t, 0.002f, 0.06f);
        // The thump slides from 140 Hz down to 80 Hz over the clip.
        const float body = thump.sine(140.0f - 60.0f * t / 0.3f) * envelope(t, 0.004f, 0.18f);
        // A second, softer snap as the jaws close.
        const float close = noise.next() * envelope(t - 0.09f, 0.002f, 0.04f) * 0.4f;
        // The closing snap is silent for the first 90 ms, because envelope() returns 0 for a
        // negative time.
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
        // The cry falls in a straight line from 520 Hz to 220 Hz, while the filter below stays at
        // 1100 Hz and keeps its colour steady.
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
        // Both the filter and the envelope run on the time within the current chew, so each chew
        // opens from 700 Hz towards 840 Hz and has faded by 0.16 s, leaving a gap before the next.
        s[i] =
            f.bandpass(noise.next(), 700.0f + 500.0f * chew, 1.2f) * envelope(chew, 0.01f, 0.15f);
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
        // A rising whoosh: the band climbs from 400 to 2800 Hz, and attack, hold and release add
        // up to the clip's 0.35 s, so it ends at zero.
        s[i] = f.bandpass(noise.next(), 400.0f + 2400.0f * t / 0.35f, 1.2f) *
               envelopeAHR(t, 0.05f, 0.08f, 0.22f);
    }
    normalize(s, 0.6f);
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
        // The howl climbs from 380 to 720 Hz in the first quarter and sinks to 520 Hz by the end.
        // Both branches give 720 at x = 0.25; if they differed, the pitch would jump there.
        const float glide =
            x < 0.25f ? 380.0f + 340.0f * (x / 0.25f) : 720.0f - 200.0f * ((x - 0.25f) / 0.75f);
        // Vibrato deepens with x, from none at the start to 1.2 percent of the pitch at the end.
        const float hz = glide * (1.0f + 0.012f * vibrato.sine(5.0f) * x);
        const float tone = voice.sine(hz) + harmonic.sine(hz * 2.0f) * 0.15f;
        const float air = breath.bandpass(noise.next(), hz * 2.0f, 2.0f) * 0.25f;
        s[i] = (tone + air) * envelopeAHR(t, 0.25f, 1.2f, 0.75f);
    }
    normalize(s, 0.8f);
    return s;
}

// Bell-like notes one after another; negative steps fall.
Samples sting(const std::vector<int>& notes, float spacing, float ring, float bright, bool soft) {
    // The last note starts after all the gaps and still gets its full ring: four notes 0.12 s
    // apart with a ring of 0.9 s make 1.26 s. The list must hold at least one note, since size() -
    // 1 is unsigned.
    const float length = spacing * static_cast<float>(notes.size() - 1) + ring;
    Samples s(frames(length));
    for (std::size_t n = 0; n < notes.size(); ++n) {
        const float start = spacing * static_cast<float>(n);
        const float hz = noteHz(notes[n]);
        Osc fund;
        Osc over;
        Decay env(0.005f, ring);
        // The overtone fades in under a third of the note's time, so a note starts bright and ends
        // nearly pure.
        Decay shine(0.002f, ring * 0.3f);
        // Each note sounds from its start to the end of the buffer and is added to the earlier
        // ones still ringing.
        for (std::size_t i = frames(start); i < s.size(); ++i) {
            const float tone = soft ? fund.square(hz) * 0.6f : fund.sine(hz);
            // The overtone sits slightly off the octave (2.01 rather than 2), which makes it beat
            // slowly against the fundamental like a bell.
            s[i] += (tone + over.sine(hz * 2.01f) * bright * shine.next()) * env.next() * 0.5f;
        }
    }
    normalize(s, 0.8f);
    return s;
}

// An ambient bed that loops without a seam: `write` fills `length` plus `overlap` seconds and
// the overlap is folded back onto the start.
template <class Write> Samples ambientLoop(float length, float overlap, Write write) {
    Samples s(frames(length + overlap));
    write(s);
    // Folding comes before normalize() because the crossfade changes levels. It also cuts the
    // buffer back to `length`: wind writes 6.5 s and keeps 6.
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
            // One noise value feeds both filters, so the hiss and the low rumble move together.
            // Gust stays between 0 and 1, which keeps the band between 300 and 800 Hz and the gain
            // from going negative.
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
            // Start, pitch and size are drawn from one generator in this order, so an added or
            // moved draw changes the bubbles after it. Starts fall within `length`; a bubble that
            // runs into the overlap is folded back with the rest.
            const std::size_t start = static_cast<std::size_t>(place.unit() * (length * kRate));
            const float hz = 500.0f + place.unit() * 900.0f;
            const float size = 0.02f + place.unit() * 0.04f;
            Osc osc;
            // Twice `size` is long enough for the envelope to fade to nothing, and the second test
            // stops at the buffer's end.
            for (std::size_t i = 0; i < frames(size * 2.0f) && start + i < s.size(); ++i) {
                const float t = timeOf(i);
                // The pitch doubles by t = size and triples by the end of the bubble at twice
                // that.
                s[start + i] +=
                    osc.sine(hz * (1.0f + t / size)) * envelope(t, 0.002f, size) * 0.35f;
            }
        }
    });
}

// Music is written into a ring of exactly the loop's length: a note that rings past the end
// carries on at the start, so the loop has no seam.
class Score {
public:
    // Bars have four beats. At 72 beats a minute a beat lasts 0.833 s, so four bars make a ring of
    // 13.33 s.
    Score(float bpm, int bars) : beat_(60.0f / bpm), ring_(frames(beat_ * 4.0f * bars)) {}

    float beat() const { return beat_; }
    // Call this last: it moves the ring out, and add() cannot wrap into an empty one.
    Samples take() { return std::move(ring_); }

    // Adds one note as a fundamental and its octave. A plucked note fades over a second whatever
    // its `beats`, while a pad swells, holds and releases. A pad of 3.8 beats at 72 a minute has a
    // hold of 3.17 s: the attack is capped at 0.4 s, full level lasts 1.9 s and the release ends
    // at 3.1 s.
    void note(float atBeat, float beats, int midi, float level, bool pluck, float bright = 0.3f) {
        const float hold = beats * beat_;
        const float hz = noteHz(midi);
        const std::size_t begin = frames(atBeat * beat_);
        // The extra time covers what sounds after the hold: the pluck's decay or the pad's 0.8 s
        // release.
        const std::size_t count = frames(hold + (pluck ? 1.2f : 0.8f));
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
        // Multiplying by this once a sample gives exp(-30 t) without calling exp in the loop. The
        // pitch drops from 135 Hz towards 45 and is within 5 Hz of it after 0.1 s.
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
    // Wraps with a modulo and not one subtraction, so even a note longer than the loop lands
    // inside the ring. Notes are summed without a limit, which is why the music is normalized
    // after take().
    void add(std::size_t at, float v) {
        if (at >= ring_.size()) {
            at %= ring_.size();
        }
        ring_[at] += v;
    }

    // Declared before ring_ because the constructor sizes the ring from it, and members are
    // initialized in the order of declaration.
    float beat_;
    Samples ring_;
};

Samples musicCalm() {
    // A minor, F, C, G: slow pads under a pentatonic melody at 72 beats a minute.
    Score score(72.0f, 4);
    // MIDI note numbers, one row a bar. The first of each row also serves as the bass, 12
    // semitones lower: 57 becomes 45, which is 110 Hz.
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    const int melody[16] = {69, 72, 76, 74, 72, 69, 67, 69, 72, 74, 76, 79, 76, 74, 72, 67};
    for (int bar = 0; bar < 4; ++bar) {
        for (int n : chords[bar]) {
            score.note(bar * 4.0f, 3.8f, n, 0.12f, false, 0.1f);
        }
        score.note(bar * 4.0f, 3.8f, chords[bar][0] - 12, 0.18f, false, 0.2f);
        for (int b = 0; b < 4; ++b) {
            // The last melody note starts at 12.5 s and rings for about a second, past the 13.33 s
            // end, so its tail lies over the first beat.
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
            // Every fourth eighth note jumps an octave above the bar's root.
            score.note(at, 0.4f, roots[bar] + (e % 4 == 3 ? 12 : 0), 0.22f, true, 0.6f);
            // Shakers fall halfway between the bass notes, louder and softer in turn. Each hit
            // takes its own seed, 100 to 131, so no two have the same noise.
            score.shaker(at + 0.25f, e % 2 ? 0.06f : 0.1f, seed++);
        }
        for (int b = 0; b < 4; b += 2) {
            score.kick(bar * 4.0f + b, 0.5f);
        }
        score.kick(bar * 4.0f + 3.5f, 0.3f);
        for (int n : stab[bar]) {
            score.note(bar * 4.0f + 1.0f, 0.3f, n, 0.07f, true, 0.5f);
            score.note(bar * 4.0f + 2.5f, 0.3f, n, 0.05f, true, 0.5f);
        }
    }
    Samples s = score.take();
    normalize(s, 0.7f);
    return s;
}

// One table entry: the function that computes the samples and the flag that synthesizeClip()
// copies to the clip's loopable.
struct Recipe {
    std::function<Samples()> make;
    bool loop;
};

// Built on first use and kept for the whole run. The transparent comparison std::less<> lets a
// string_view be looked up without making a std::string.
const std::map<std::string, Recipe, std::less<>>& recipes() {
    static const std::map<std::string, Recipe, std::less<>> table = {
        {"click", {click, false}},
        {"footstep_snow", {[] { return crunch(0.22f, 1.0f, 17); }, false}},
        {"footstep_run", {[] { return crunch(0.15f, 1.3f, 19); }, false}},
        {"jump", {jump, false}},
        {"roar", {[] { return beastVoice(1.6f, 95.0f, 170.0f, 0.35f, 650.0f, 3); }, false}},
        {"growl", {[] { return beastVoice(1.3f, 55.0f, 75.0f, 0.9f, 420.0f, 5); }, false}},
        {"bite", {bite, false}},
        {"hurt", {hurt, false}},
        {"eat", {eat, false}},
        {"bear", {[] { return beastVoice(1.5f, 60.0f, 110.0f, 0.6f, 380.0f, 7); }, false}},
        {"wolf", {wolf, false}},
        {"success",
         {[] {
              return sting({72, 76, 79, 84}, 0.12f, 0.9f, 0.4f, false);
          },
          false}},
        {"failure",
         {[] {
              return sting({67, 63, 60, 55}, 0.22f, 0.8f, 0.1f, true);
          },
          false}},
        {"coin",
         {[] {
              return sting({88, 93}, 0.07f, 0.4f, 0.5f, false);
          },
          false}},
        {"wind", {wind, true}},
        {"water", {water, true}},
        {"music_calm", {musicCalm, true}},
        {"music_hunt", {musicHunt, true}},
    };
    return table;
}

} // namespace

// The names come out in the map's alphabetical order, and the list is made once, on the first
// call.
const std::vector<std::string>& builtInClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, recipe] : recipes()) {
            out.push_back(name);
        }
        return out;
    }();
    return names;
}

std::optional<AudioClip> synthesizeClip(std::string_view name) {
    const auto& table = recipes();
    const auto it = table.find(name);
    if (it == table.end()) {
        return std::nullopt;
    }
    AudioClip clip;
    clip.name = std::string(name);
    clip.samples = it->second.make();
    clip.loopable = it->second.loop;
    return clip;
}

} // namespace engine
