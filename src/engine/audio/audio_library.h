#pragma once

#include "engine/audio/audio_clip.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace engine {

// Clips by name. Sounds with a recipe (sound_recipes.h) are made the first time they are asked
// for, so start-up costs nothing; clips made elsewhere can be added under their own names.
class AudioLibrary {
public:
    // Nothing, and one log line per name, for a name that is neither added nor has a recipe.
    ClipPtr get(std::string_view name);
    bool has(std::string_view name) const;
    // Replaces any clip of the same name.
    void add(AudioClip clip);
    // Makes every clip that has a recipe now, e.g. behind a loading screen.
    void preloadRecipes();
    std::size_t loadedCount() const { return clips_.size(); }

private:
    std::map<std::string, ClipPtr, std::less<>> clips_;
    std::set<std::string, std::less<>> warned_;
};

} // namespace engine
