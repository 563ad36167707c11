#include "engine/audio/audio_library.h"

#include "engine/audio/sound_recipes.h"
#include "engine/core/log.h"

namespace engine {

ClipPtr AudioLibrary::get(std::string_view name) {
    if (const auto it = clips_.find(name); it != clips_.end()) {
        return it->second;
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

void AudioLibrary::add(AudioClip clip) {
    std::string name = clip.name;
    clips_[std::move(name)] = std::make_shared<const AudioClip>(std::move(clip));
}

void AudioLibrary::preloadRecipes() {
    for (const std::string& name : soundRecipes().names()) {
        get(name);
    }
}

} // namespace engine
