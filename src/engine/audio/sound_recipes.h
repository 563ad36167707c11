#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/recipe_book.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// A sound made in code: its samples (mono, synth::kRate) and whether it loops without a seam.
struct SoundRecipe {
    std::function<std::vector<float>()> make;
    bool loop = false;
    // Too slow to make on the main thread (the music): made by a worker and played once ready,
    // and never made when there is no sound card to hear it.
    bool background = false;
};

// Every sound that can be asked for by name; the game registers its own.
RecipeBook<SoundRecipe>& soundRecipes();
// Nothing for a name without a recipe.
std::optional<AudioClip> synthesizeClip(std::string_view name);

} // namespace engine
