#pragma once

#include "engine/audio/audio_clip.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace engine {

// Clips by name. Built-in sounds are made the first time they are asked for, so start-up costs
// nothing; clips made elsewhere can be added under their own names.
class AudioLibrary {
public:
    // Nothing, and one log line per name, for a name that is neither added nor built in.
    ClipPtr get(std::string_view name);
    bool has(std::string_view name) const;
    // Replaces any clip of the same name.
    void add(AudioClip clip);
    // Makes every built-in clip now, e.g. behind a loading screen.
    void preloadBuiltIns();
    std::size_t loadedCount() const { return clips_.size(); }

private:
    std::map<std::string, ClipPtr, std::less<>> clips_;
    std::set<std::string, std::less<>> warned_;
};

} // namespace engine
