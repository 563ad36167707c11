/*
 * Makes clips from a shared book of named recipes, running the recipe afresh on each call.
 */
#include "engine/audio/sound_recipes.h"

namespace engine {

RecipeBook<SoundRecipe>& soundRecipes() {
    static RecipeBook<SoundRecipe> book;
    return book;
}

std::optional<AudioClip> synthesizeClip(std::string_view name) {
    const SoundRecipe* recipe = soundRecipes().find(name);
    // An empty `make` counts as no recipe, because calling an empty std::function throws.
    if (recipe == nullptr || !recipe->make) {
        return std::nullopt;
    }
    AudioClip clip;
    clip.name = std::string(name);
    clip.samples = recipe->make();
    clip.loopable = recipe->loop;
    return clip;
}

} // namespace engine
