/*
 * Joins the mixer, clip library and output device to a world's frame. Sources and listeners
 * register themselves here by plain pointer, and lateFrame() places the listener and then syncs
 * each source. With a device open, SDL's callback moves the voices on; without one, lateFrame()
 * does it from the frame time.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_recipes.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem(bool openDevice) {
    if (openDevice) {
        device_.open(mixer_);
    }
}

AudioSystem::~AudioSystem() {
    // Closed first, so the callback has stopped using mixer_ before the rest is taken down.
    device_.close();
    if (world_) {
        detach(*world_);
    }
    // Components can outlive the system; with a null pointer their onDisable() does not call back
    // into it.
    for (AudioSource* s : sources_) {
        s->registered_ = nullptr;
    }
    for (AudioListener* l : listeners_) {
        l->registered_ = nullptr;
    }
}

void AudioSystem::attach(World& world) {
    world.services().provide<AudioSystem>(this);
    world.addSystem(this);
    world_ = &world;
}

void AudioSystem::detach(World& world) {
    // Another system may have taken over the service since, and its entry must stay.
    if (world.services().get<AudioSystem>() == this) {
        world.services().remove<AudioSystem>();
    }
    world.removeSystem(this);
    if (world_ == &world) {
        world_ = nullptr;
    }
}

ClipPtr AudioSystem::clipToPlay(std::string_view name, bool& pending) {
    pending = false;
    const SoundRecipe* recipe = soundRecipes().find(name);
    // The isLoaded() test comes first so that a clip added under a background recipe's name is
    // played even without a device.
    if (recipe && recipe->background && !library_.isLoaded(name)) {
        if (!device_.isOpen()) {
            return library_.silentStandIn(name);
        }
        return library_.getWhenReady(name, pending);
    }
    return library_.get(name);
}

void AudioSystem::addSource(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) {
        sources_.push_back(&source);
    }
}

void AudioSystem::removeSource(AudioSource& source) {
    std::erase(sources_, &source);
}

void AudioSystem::addListener(AudioListener& listener) {
    // Enabling again moves a listener to the back, the place lateFrame() reads. Removing that one
    // hands over to the listener enabled before it.
    std::erase(listeners_, &listener);
    listeners_.push_back(&listener);
}

void AudioSystem::removeListener(AudioListener& listener) {
    std::erase(listeners_, &listener);
}

void AudioSystem::lateFrame(World& /*world*/, float dt) {
    if (!device_.isOpen()) {
        // Whole frames are played and the rest is carried over, so short frames lose no time:
        // 10.75 advances 10 and keeps 0.75. A negative dt counts as zero, as the cast to an
        // unsigned type needs.
        pendingFrames_ += static_cast<double>(std::max(dt, 0.0f)) * Mixer::kSampleRate;
        const auto whole = static_cast<std::size_t>(pendingFrames_);
        pendingFrames_ -= static_cast<double>(whole);
        if (whole > 0) {
            mixer_.advance(whole);
        }
    }
    if (listeners_.empty()) {
        mixer_.clearListener();
    } else {
        const Transform& t = listeners_.back()->transform();
        mixer_.setListener(t.position(), t.rotation());
    }
    for (AudioSource* s : sources_) {
        s->sync(*this);
    }
}

} // namespace engine
