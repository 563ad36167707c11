#include "engine/audio/audio_library.h"

#include "engine/audio/sound_bank.h"
#include "engine/core/log.h"

#include <algorithm>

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
    if (clips_.contains(name)) {
        return true;
    }
    const auto& builtIn = builtInClipNames();
    return std::find(builtIn.begin(), builtIn.end(), name) != builtIn.end();
}

void AudioLibrary::add(AudioClip clip) {
    std::string name = clip.name;
    clips_[std::move(name)] = std::make_shared<const AudioClip>(std::move(clip));
}

void AudioLibrary::preloadBuiltIns() {
    for (const std::string& name : builtInClipNames()) {
        get(name);
    }
}

} // namespace engine
