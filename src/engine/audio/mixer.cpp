/*
 * Mixes voices into stereo, with one mutex guarding the voice list, the listener and the volumes.
 * play() appends a voice, and mix() or advance() passes each one through render(), which moves its
 * cursor and says whether to keep it. Stopping only marks a voice: it disappears from find() and
 * the counts at once, but stays in the list until render() has faded it out. The private helpers
 * take no lock and expect the caller to hold it.
 */
#include "engine/audio/mixer.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// How far a spatial voice leans into one ear; never fully, a sound beside you still reaches both.
constexpr float kPanSpread = 0.7f;

} // namespace

// With min 1 and max 11, a distance of 6 gives (11 - 6) / 10 = 0.5 for linear and 1/6 for inverse.
// Inverse holds at 1/11 from 11 outwards.
float Mixer::attenuation(float distance, float minDistance, float maxDistance, Rolloff rolloff) {
    minDistance = std::max(minDistance, 0.01f);
    // Written as a negation so that a NaN distance also ends here, at full level.
    if (!(distance > minDistance)) {
        return 1.0f;
    }
    if (rolloff == Rolloff::Linear) {
        if (maxDistance <= minDistance || distance >= maxDistance) {
            return 0.0f;
        }
        return (maxDistance - distance) / (maxDistance - minDistance);
    }
    const float far = std::max(maxDistance, minDistance);
    return minDistance / std::min(distance, far);
}

VoiceId Mixer::play(ClipPtr clip, const VoiceSettings& settings) {
    if (!clip || clip->empty()) {
        log("Audio: cannot play an empty clip");
        return 0;
    }
    std::lock_guard lock(mutex_);
    std::size_t active = 0;
    Voice* oldestOneShot = nullptr;
    for (Voice& v : voices_) {
        // Voices fading out do not count towards the limit, so a cut voice frees its place
        // immediately.
        if (v.stopping) {
            continue;
        }
        ++active;
        // Ids only grow, so the lowest id is the oldest voice. Loops are passed over and are not
        // cut to make room.
        if (!v.settings.loop && (!oldestOneShot || v.id < oldestOneShot->id)) {
            oldestOneShot = &v;
        }
    }
    if (active >= kMaxVoices) {
        if (!oldestOneShot) {
            if (!warnedFull_) {
                log("Audio: all voices are busy with loops; '" + clip->name + "' not played");
                warnedFull_ = true;
            }
            return 0;
        }
        oldestOneShot->stopping = true;
        // A voice that has not been rendered yet has made no sound, so it needs no fade and goes
        // at the next render.
        oldestOneShot->fadeLeft = oldestOneShot->started ? kFadeFrames : 0;
    }
    // Stopped voices are removed by rendering, which does not happen while paused, so they could
    // pile up. At 128 entries they are dropped without finishing their fade. This must follow the
    // last use of oldestOneShot, because erasing moves the elements.
    if (voices_.size() >= 2 * kMaxVoices) {
        std::erase_if(voices_, [](const Voice& v) { return v.stopping; });
    }
    Voice v;
    v.id = nextId_++;
    v.clip = std::move(clip);
    v.settings = settings;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

Mixer::Voice* Mixer::find(VoiceId id) {
    for (Voice& v : voices_) {
        // Skipping stopping voices also means a second stop() cannot restart a fade that is under
        // way.
        if (v.id == id && !v.stopping) {
            return &v;
        }
    }
    return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
    return const_cast<Mixer*>(this)->find(id);
}

void Mixer::update(VoiceId id, const VoiceSettings& settings) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) {
        v->settings = settings;
    }
}

void Mixer::setPosition(VoiceId id, const Vec3& position) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) {
        v->settings.position = position;
    }
}

void Mixer::stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(id)) {
        v->stopping = true;
        v->fadeLeft = v->started ? kFadeFrames : 0;
    }
}

void Mixer::stopAll() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (!v.stopping) {
            v.stopping = true;
            v.fadeLeft = v.started ? kFadeFrames : 0;
        }
    }
}

bool Mixer::isPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return find(id) != nullptr;
}

std::size_t Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.stopping; }));
}

std::vector<Mixer::VoiceInfo> Mixer::voices() const {
    std::lock_guard lock(mutex_);
    std::vector<VoiceInfo> out;
    for (const Voice& v : voices_) {
        if (!v.stopping) {
            // The cursor counts samples of the clip, so the sample rate turns it into seconds at
            // normal pitch.
            out.push_back({v.id, v.clip->name, v.settings,
                           static_cast<float>(v.cursor / AudioClip::kSampleRate)});
        }
    }
    return out;
}

void Mixer::setListener(const Vec3& position, const Quat& rotation) {
    std::lock_guard lock(mutex_);
    hasListener_ = true;
    listenerPosition_ = position;
    listenerRotation_ = rotation;
}

void Mixer::clearListener() {
    std::lock_guard lock(mutex_);
    hasListener_ = false;
}

// Sounding voices pick the level up through targetGains() in the next mixed block, where render()
// ramps to it.
void Mixer::setMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

void Mixer::setMusicVolume(float volume) {
    std::lock_guard lock(mutex_);
    music_ = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::musicVolume() const {
    std::lock_guard lock(mutex_);
    return music_;
}

void Mixer::setEffectsVolume(float volume) {
    std::lock_guard lock(mutex_);
    effects_ = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::effectsVolume() const {
    std::lock_guard lock(mutex_);
    return effects_;
}

void Mixer::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

bool Mixer::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

// Gives the level each ear should reach. Panning only lowers the far ear: a sound directly to the
// right has pan 0.7, so left gets 0.3 of the gain and right all of it.
void Mixer::targetGains(const Voice& v, float& left, float& right) const {
    const VoiceSettings& s = v.settings;
    const float group = s.music ? music_ : effects_;
    float gain = s.mute ? 0.0f : std::max(s.volume, 0.0f) * master_ * group;
    left = right = gain;
    if (!s.spatial || !hasListener_ || gain == 0.0f) {
        return;
    }
    const Vec3 offset = s.position - listenerPosition_;
    const float d = glm::length(offset);
    gain *= attenuation(d, s.minDistance, s.maxDistance, s.rolloff);
    float pan = 0.0f;
    // At the listener's own position there is no direction, and dividing by d would give NaN; the
    // sound stays centred.
    if (d > 1e-4f) {
        pan = glm::dot(offset / d, listenerRotation_ * kRight) * kPanSpread;
    }
    left = gain * std::min(1.0f, 1.0f - pan);
    right = gain * std::min(1.0f, 1.0f + pan);
}

bool Mixer::render(Voice& v, float* out, std::size_t frames) {
    const std::vector<float>& s = v.clip->samples;
    const double n = static_cast<double>(s.size());
    const bool loop = v.settings.loop;
    // The lower bound keeps the cursor moving forward, so a one-shot with zero or negative pitch
    // still ends.
    const double step = std::max(v.settings.pitch, 0.01f);

    // Without a buffer only the clock moves. A stopping voice ends at once, since nobody would
    // hear its fade.
    if (!out) {
        if (v.stopping) {
            return false;
        }
        v.started = true;
        v.cursor += step * static_cast<double>(frames);
        if (v.cursor >= n) {
            if (!loop) {
                return false;
            }
            // One step may cover several lengths of a short loop, so take the remainder rather
            // than subtract once.
            v.cursor = std::fmod(v.cursor, n);
        }
        return true;
    }

    float tl = 0.0f;
    float tr = 0.0f;
    targetGains(v, tl, tr);
    // A new voice starts at its target level, without a ramp that would soften its attack.
    if (!v.started) {
        v.gainL = tl;
        v.gainR = tr;
        v.started = true;
    }
    // Gains move in equal steps over at most 128 frames and then hold: in a block of 512, going
    // from 1 to 0.5 takes 128 steps of -0.5/128. The division needs frames above 0, which mix()
    // makes sure of.
    const std::size_t ramp = std::min(frames, kFadeFrames);
    const float dl = (tl - v.gainL) / static_cast<float>(ramp);
    const float dr = (tr - v.gainR) / static_cast<float>(ramp);
    float gl = v.gainL;
    float gr = v.gainR;
    for (std::size_t i = 0; i < frames; ++i) {
        // Checked before each read, so idx below stays inside the clip. The wrap keeps the
        // fraction: with 100 samples, 100.5 becomes 0.5.
        if (v.cursor >= n) {
            if (!loop) {
                return false;
            }
            v.cursor = std::fmod(v.cursor, n);
        }
        if (i < ramp) {
            gl += dl;
            gr += dr;
        } else {
            gl = tl;
            gr = tr;
        }
        float fade = 1.0f;
        if (v.stopping) {
            if (v.fadeLeft == 0) {
                return false;
            }
            // Falls from 128/128 to 1/128. fadeLeft lives in the voice, so a fade cut short by the
            // end of a block goes on in the next.
            fade = static_cast<float>(v.fadeLeft) / static_cast<float>(kFadeFrames);
            --v.fadeLeft;
        }
        const auto idx = static_cast<std::size_t>(v.cursor);
        const float frac = static_cast<float>(v.cursor - static_cast<double>(idx));
        const float a = s[idx];
        // Cursor 10.25 gives a quarter of the way from sample 10 to 11. After the last sample a
        // loop blends into its first, for a smooth seam, and a one-shot into silence.
        const float b = idx + 1 < s.size() ? s[idx + 1] : (loop ? s[0] : 0.0f);
        const float sample = (frac == 0.0f ? a : a + (b - a) * frac) * fade;
        out[2 * i] += sample * gl;
        out[2 * i + 1] += sample * gr;
        v.cursor += step;
    }
    // The next block ramps on from the level reached here, so there is no jump between blocks.
    v.gainL = gl;
    v.gainR = gr;
    if (v.stopping && v.fadeLeft == 0) {
        return false;
    }
    return loop || v.cursor < n;
}

void Mixer::mix(float* out, std::size_t frames) {
    // Cleared before the early return, so a paused mixer still hands back silence, and because
    // render() adds to what is there.
    std::fill(out, out + frames * kChannels, 0.0f);
    std::lock_guard lock(mutex_);
    if (paused_ || frames == 0) {
        return;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (render(voices_[i], out, frames)) {
            // Finished voices are squeezed out in place, keeping the order of the rest. The test
            // avoids moving a voice onto itself.
            if (kept != i) {
                voices_[kept] = std::move(voices_[i]);
            }
            ++kept;
        }
    }
    voices_.resize(kept);
    for (std::size_t i = 0; i < frames * kChannels; ++i) {
        // Voices are summed without scaling, so two loud ones can pass full level: 0.8 + 0.7 is
        // cut to 1.
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

void Mixer::advance(std::size_t frames) {
    std::lock_guard lock(mutex_);
    if (paused_) {
        return;
    }
    std::erase_if(voices_, [&](Voice& v) { return !render(v, nullptr, frames); });
}

} // namespace engine
