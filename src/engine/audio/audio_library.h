#pragma once

#include "engine/audio/audio_clip.h"

#include <future>
#include <map>
#include <optional>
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
    // As get(), except that a background recipe is handed to a worker on the first call and
    // gives nothing until it is made; `pending` says whether it is still coming.
    ClipPtr getWhenReady(std::string_view name, bool& pending);
    // A silent loop under the name, standing in for a background sound that will not be heard
    // so that its voice still comes and goes as the real one would.
    ClipPtr silentStandIn(std::string_view name);
    // Replaces any clip of the same name.
    void add(AudioClip clip);
    // Makes every clip that has a recipe now, e.g. behind a loading screen.
    void preloadRecipes();
    std::size_t loadedCount() const { return clips_.size(); }
    bool isLoaded(std::string_view name) const { return clips_.contains(name); }

private:
    std::map<std::string, ClipPtr, std::less<>> clips_;
    std::set<std::string, std::less<>> warned_;
    std::map<std::string, std::future<std::optional<AudioClip>>, std::less<>> making_;
    std::map<std::string, ClipPtr, std::less<>> standIns_;
};

} // namespace engine
