#pragma once

#include "engine/audio/audio_clip_ref.h"
#include "engine/audio/mixer.h"
#include "engine/core/component.h"
#include "engine/core/decode.h"

#include <array>
#include <string_view>
#include <vector>

namespace engine {

class AudioSystem;

template <> struct EnumNames<Rolloff> {
    static constexpr std::array<std::string_view, 2> names{"Linear", "Inverse"};
};

// A sound source on an object. The fields may be changed at any time; playing voices pick the
// changes up at the end of the frame. Stopping, hiding or removing the object silences every
// voice it started, one-shots included. With no audio system in the world nothing sounds and
// nothing fails.
class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    // Starts `clip` whenever the source becomes active and enabled.
    bool playOnAwake = true;
    // Heard from the listener's place, fading between min and max distance; else flat.
    bool spatial = false;
    // Follows the music volume instead of the effects volume.
    bool music = false;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    Rolloff rolloff = Rolloff::Inverse;

    // Starts `clip` from the beginning, replacing what the source itself was playing.
    void play();
    // Silences every voice of the source.
    void stop();
    // Plays a clip once over whatever else is playing, at volume * volumeScale. An unset clip is
    // skipped silently.
    void playOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
    // True while any voice of the source sounds.
    bool isPlaying() const;

    void setClip(const AudioClipRef& c) { clip = c; }
    void setVolume(float v) { volume = v; }
    void setMute(bool m) { mute = m; }
    void setLoop(bool l) { loop = l; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class AudioSystem;
    struct OneShot {
        VoiceId id;
        float scale;
    };

    AudioSystem* system() const;
    VoiceSettings settings(float level, bool looping) const;
    // Pushes the fields to the mixer and forgets voices that have ended.
    void sync(AudioSystem& system);
    void startVoice(AudioSystem& system);

    VoiceId voice_ = 0;
    bool waitingForClip_ = false; // play() was asked while a worker still makes the clip
    std::vector<OneShot> oneShots_;
    AudioSystem* registered_ = nullptr;
};

// Where the game is heard from: normally on the camera. The last one enabled wins.
class AudioListener : public Component {
public:
    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioSystem;
    AudioSystem* registered_ = nullptr;
};

} // namespace engine
