#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// How a spatial voice fades between its min and max distance. Linear reaches silence at max;
// inverse falls as min/distance and holds its level beyond max.
enum class Rolloff { Linear, Inverse };

struct VoiceSettings {
    float volume = 1.0f;
    // Playback rate; 2 is an octave up. Values at or below 0 are treated as a small positive rate.
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool spatial = false;
    // Music plays at the music volume, everything else at the effects volume.
    bool music = false;
    Vec3 position{0.0f};
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    Rolloff rolloff = Rolloff::Inverse;
};

// 0 never names a voice.
using VoiceId = std::uint64_t;

// Plays many clips at once into interleaved stereo float frames. Every call locks, so the audio
// callback may mix while the main thread starts and stops voices; it also runs with no device at
// all (tests call mix directly, headless runs call advance).
class Mixer {
public:
    static constexpr int kChannels = 2;
    static constexpr int kSampleRate = AudioClip::kSampleRate;
    static constexpr std::size_t kMaxVoices = 64;
    // Length of the fade applied on stop and on volume jumps, so neither clicks.
    static constexpr std::size_t kFadeFrames = 128;

    struct VoiceInfo {
        VoiceId id = 0;
        std::string clip;
        VoiceSettings settings;
        float position = 0.0f; // seconds into the clip
    };

    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Returns 0 (with a log line) for an empty clip or when every voice is a busy loop; otherwise
    // the oldest one-shot is cut to make room.
    VoiceId play(ClipPtr clip, const VoiceSettings& settings = {});
    // Changes a playing voice's settings; its place in the clip stays.
    void update(VoiceId id, const VoiceSettings& settings);
    void setPosition(VoiceId id, const Vec3& position);
    void stop(VoiceId id);
    void stopAll();
    bool isPlaying(VoiceId id) const;
    std::size_t voiceCount() const;
    std::vector<VoiceInfo> voices() const;

    // Spatial voices are heard from here; with no listener they play at full level, centred.
    void setListener(const Vec3& position, const Quat& rotation);
    void clearListener();
    void setMasterVolume(float volume);
    float masterVolume() const;
    // Levels of the two groups the player sets apart, on top of the master volume.
    void setMusicVolume(float volume);
    float musicVolume() const;
    void setEffectsVolume(float volume);
    float effectsVolume() const;
    // A paused mixer writes silence and keeps every voice where it is.
    void setPaused(bool paused);
    bool paused() const;

    // Writes `frames` stereo frames (2 * frames floats) to out, overwriting it.
    void mix(float* out, std::size_t frames);
    // Moves every voice on by `frames` without producing sound.
    void advance(std::size_t frames);

    // Level of a spatial voice at a distance: 1 up to minDistance.
    static float attenuation(float distance, float minDistance, float maxDistance, Rolloff rolloff);

private:
    struct Voice {
        VoiceId id = 0;
        ClipPtr clip;
        VoiceSettings settings;
        double cursor = 0.0;
        float gainL = 0.0f;
        float gainR = 0.0f;
        bool started = false;
        // Frames left of the fade-out after stop; the voice is gone when it reaches 0.
        std::size_t fadeLeft = 0;
        bool stopping = false;
    };

    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    void targetGains(const Voice& v, float& left, float& right) const;
    // Advances one voice; writes into out when it is not null. Returns false once it is done.
    bool render(Voice& v, float* out, std::size_t frames);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    bool hasListener_ = false;
    Vec3 listenerPosition_{0.0f};
    Quat listenerRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float master_ = 1.0f;
    float music_ = 1.0f;
    float effects_ = 1.0f;
    bool paused_ = false;
    bool warnedFull_ = false;
};

} // namespace engine
