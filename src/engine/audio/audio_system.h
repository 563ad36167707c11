#pragma once

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_library.h"
#include "engine/audio/mixer.h"
#include "engine/core/system.h"

#include <vector>

namespace engine {

class AudioListener;
class AudioSource;
class World;

// The game's audio: the mixer, the clip library and, unless told not to, the sound card. Found
// by components through world.services(); at the end of each frame it moves the listener and
// every source's voices to where their objects now are. Without a device it still runs the
// mixer's clock with game time, so one-shots end and isPlaying reads true only while a sound
// would be heard.
class AudioSystem : public System {
public:
    SystemPlace place() const override { return SystemPlace::Audio; }
    explicit AudioSystem(bool openDevice = true);
    // For a system made without its device: opens it now (false, logged, when there is none).
    // Safe on a worker while nothing plays through this system yet.
    bool openDevice() { return device_.open(mixer_); }
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Provides itself as a service of the world and joins its frame; leaves it when destroyed.
    void attach(World& world);
    void detach(World& world);

    Mixer& mixer() { return mixer_; }
    AudioLibrary& library() { return library_; }
    bool hasDevice() const { return device_.isOpen(); }
    // The clip a source should play under `name`. A background sound is made by a worker while
    // `pending` is set; without a device it is a silent stand-in and never made at all.
    ClipPtr clipToPlay(std::string_view name, bool& pending);

    void lateFrame(World& world, float dt) override;

    void addSource(AudioSource& source);
    void removeSource(AudioSource& source);
    void addListener(AudioListener& listener);
    void removeListener(AudioListener& listener);
    std::size_t sourceCount() const { return sources_.size(); }

private:
    Mixer mixer_;
    AudioLibrary library_;
    AudioDevice device_;
    World* world_ = nullptr;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    double pendingFrames_ = 0.0;
};

} // namespace engine
