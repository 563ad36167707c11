/*
 * Ties the fields of a component to voices in the mixer. play() starts the main voice and
 * playOneShot() adds others, while sync(), called by the AudioSystem each frame, pushes the
 * current fields to them and drops the ids of those that ended. Enabling registers the source so
 * that it gets synced; disabling silences and unregisters it. A listener only registers itself,
 * and the system reads its transform.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

#include <algorithm>

namespace engine {

PROWL_COMPONENT(AudioSource) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatial", &AudioSource::spatial)
        .field("music", &AudioSource::music)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("rolloff", &AudioSource::rolloff)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

PROWL_COMPONENT(AudioListener) {}

AudioSystem* AudioSource::system() const {
    return world().services().get<AudioSystem>();
}

// Level and looping are parameters because one-shots differ from the main voice in just these two:
// they scale the volume and do not loop.
VoiceSettings AudioSource::settings(float level, bool looping) const {
    VoiceSettings s;
    s.volume = level;
    s.pitch = pitch;
    s.loop = looping;
    s.mute = mute;
    s.spatial = spatial;
    s.music = music;
    s.position = transform().position();
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    s.rolloff = rolloff;
    return s;
}

void AudioSource::play() {
    AudioSystem* sys = system();
    if (!sys) {
        return;
    }
    if (!isActiveAndEnabled()) {
        log("Audio: cannot play on the inactive source of '" + gameObject().name() + "'");
        return;
    }
    // The old id is cleared before the new clip is known. If that clip is unset, missing or still
    // being made, voice_ stays 0 and does not point at the stopped voice.
    if (voice_) {
        sys->mixer().stop(voice_);
        voice_ = 0;
    }
    waitingForClip_ = false;
    if (!clip) {
        return;
    }
    startVoice(*sys);
}

void AudioSource::startVoice(AudioSystem& sys) {
    // clipToPlay() rewrites waitingForClip_ on each call. True means sync() asks again next frame;
    // false without a clip ends the attempt, so an unknown name is not retried.
    if (ClipPtr c = sys.clipToPlay(clip.name, waitingForClip_)) {
        voice_ = sys.mixer().play(std::move(c), settings(volume, loop));
    }
}

void AudioSource::playOneShot(const AudioClipRef& oneShot, float volumeScale) {
    AudioSystem* sys = system();
    if (!sys || !oneShot) {
        return;
    }
    if (!isActiveAndEnabled()) {
        log("Audio: cannot play on the inactive source of '" + gameObject().name() + "'");
        return;
    }
    // Goes to the library directly, without the waiting path, so a background recipe not yet made
    // is finished within this call and holds the caller up.
    if (ClipPtr c = sys->library().get(oneShot.name)) {
        const VoiceId id = sys->mixer().play(std::move(c), settings(volume * volumeScale, false));
        // The mixer returns 0 when it refuses the clip, and there is then nothing to track.
        if (id) {
            oneShots_.push_back({id, volumeScale});
        }
    }
}

void AudioSource::stop() {
    AudioSystem* sys = system();
    if (sys) {
        if (voice_) {
            sys->mixer().stop(voice_);
        }
        for (const OneShot& s : oneShots_) {
            sys->mixer().stop(s.id);
        }
    }
    voice_ = 0;
    waitingForClip_ = false;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    AudioSystem* sys = system();
    if (!sys) {
        return false;
    }
    if (voice_ && sys->mixer().isPlaying(voice_)) {
        return true;
    }
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](const OneShot& s) { return sys->mixer().isPlaying(s.id); });
}

void AudioSource::sync(AudioSystem& sys) {
    if (waitingForClip_ && clip) {
        startVoice(sys);
    }
    Mixer& mixer = sys.mixer();
    if (voice_) {
        if (mixer.isPlaying(voice_)) {
            mixer.update(voice_, settings(volume, loop));
        } else {
            voice_ = 0;
        }
    }
    std::erase_if(oneShots_, [&](const OneShot& s) {
        if (!mixer.isPlaying(s.id)) {
            return true;
        }
        // The scale is kept per one-shot so later volume changes still respect it: volume 0.5 with
        // scale 0.8 plays at 0.4.
        mixer.update(s.id, settings(volume * s.scale, false));
        return false;
    });
}

void AudioSource::onEnable() {
    if (AudioSystem* sys = system()) {
        sys->addSource(*this);
        registered_ = sys;
    }
    if (playOnAwake && clip) {
        play();
    }
}

void AudioSource::onDisable() {
    stop();
    // Leaves the system it joined, not whichever one the world offers now. The AudioSystem
    // destructor nulls this pointer if it goes first.
    if (registered_) {
        registered_->removeSource(*this);
        registered_ = nullptr;
    }
}

void AudioSource::onDestroy() {
    // Harmless after an earlier onDisable(), which leaves no voice ids and a null registered_.
    onDisable();
}

void AudioListener::onEnable() {
    if (AudioSystem* sys = world().services().get<AudioSystem>()) {
        sys->addListener(*this);
        registered_ = sys;
    }
}

void AudioListener::onDisable() {
    if (registered_) {
        registered_->removeListener(*this);
        registered_ = nullptr;
    }
}

} // namespace engine
