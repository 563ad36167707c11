#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Recipes by name for things the engine makes on demand (meshes, sounds, textures). Whoever
// owns a name registers its recipe, usually from a static initialiser, so the engine holds the
// mechanism and knows none of the names.
template <class Recipe> class RecipeBook {
public:
    // Replaces a recipe of the same name. True, so a static initialiser can call it.
    bool add(std::string name, Recipe recipe) {
        recipes_.insert_or_assign(std::move(name), std::move(recipe));
        return true;
    }
    bool add(std::vector<std::pair<std::string, Recipe>> recipes) {
        for (auto& [name, recipe] : recipes) {
            add(std::move(name), std::move(recipe));
        }
        return true;
    }
    bool remove(std::string_view name) {
        const auto it = recipes_.find(name);
        if (it == recipes_.end()) {
            return false;
        }
        recipes_.erase(it);
        return true;
    }
    // Null for a name nobody registered.
    const Recipe* find(std::string_view name) const {
        const auto it = recipes_.find(name);
        return it == recipes_.end() ? nullptr : &it->second;
    }
    bool contains(std::string_view name) const { return recipes_.contains(name); }
    // Sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        out.reserve(recipes_.size());
        for (const auto& entry : recipes_) {
            out.push_back(entry.first);
        }
        return out;
    }

private:
    std::map<std::string, Recipe, std::less<>> recipes_;
};

} // namespace engine
