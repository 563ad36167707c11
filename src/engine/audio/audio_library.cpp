/*
 * Finds clips by name, making recipe sounds on demand and keeping finished ones in clips_ as
 * shared immutable clips. A background recipe waits in making_ as a future until a later request
 * finds it ready, and get() then moves the result into clips_. None of the maps is locked, so
 * calls must not overlap; the worker itself runs only synthesizeClip() and touches no member.
 */
#include "engine/audio/audio_library.h"

#include "engine/audio/sound_recipes.h"
#include "engine/core/log.h"

#include <chrono>

namespace engine {

ClipPtr AudioLibrary::get(std::string_view name) {
    if (const auto it = clips_.find(name); it != clips_.end()) {
        return it->second;
    }
    // A worker already has this name, so wait for it instead of making the clip twice. The call
    // blocks until that worker is done.
    if (const auto it = making_.find(name); it != making_.end()) {
        std::optional<AudioClip> made = it->second.get();
        // A future hands over its result once, so the entry goes either way. After an empty result
        // the code below tries again on this thread.
        making_.erase(it);
        if (made) {
            auto clip = std::make_shared<const AudioClip>(std::move(*made));
            clips_.emplace(std::string(name), clip);
            return clip;
        }
    }
    if (auto made = synthesizeClip(name)) {
        auto clip = std::make_shared<const AudioClip>(std::move(*made));
        clips_.emplace(std::string(name), clip);
        return clip;
    }
    if (warned_.insert(std::string(name)).second) {
        log("Audio: no sound clip named '" + std::string(name) + "'");
    }
    return nullptr;
}

bool AudioLibrary::has(std::string_view name) const {
    return clips_.contains(name) || soundRecipes().contains(name);
}

ClipPtr AudioLibrary::getWhenReady(std::string_view name, bool& pending) {
    pending = false;
    if (clips_.contains(name)) {
        return get(name);
    }
    auto it = making_.find(name);
    if (it == making_.end()) {
        const SoundRecipe* recipe = soundRecipes().find(name);
        if (recipe == nullptr || !recipe->background) {
            return get(name);
        }
        it = making_
                 .emplace(std::string(name),
                          std::async(std::launch::async, synthesizeClip, std::string(name)))
                 .first;
    }
    // A zero wait only polls, so the caller is not held up. It relies on launch::async above: a
    // deferred task would never report ready.
    if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        pending = true;
        return nullptr;
    }
    return get(name);
}

ClipPtr AudioLibrary::silentStandIn(std::string_view name) {
    auto it = standIns_.find(name);
    if (it == standIns_.end()) {
        // One zero sample rather than none, because Mixer::play() refuses an empty clip.
        AudioClip clip{std::string(name), std::vector<float>(1, 0.0f), true};
        it = standIns_.emplace(std::string(name), std::make_shared<const AudioClip>(clip)).first;
    }
    return it->second;
}

void AudioLibrary::add(AudioClip clip) {
    // Copied first, since the assignment moves clip away before its left side is evaluated.
    std::string name = clip.name;
    clips_[std::move(name)] = std::make_shared<const AudioClip>(std::move(clip));
}

void AudioLibrary::preloadRecipes() {
    for (const std::string& name : soundRecipes().names()) {
        get(name);
    }
}

} // namespace engine
