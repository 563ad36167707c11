#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

class LoadContext;
class World;

// Scene-wide settings blocks ("physics", "navigation", "environment" ...) that engine modules
// read from a scene file. `check` runs while the file is validated (before anything changes),
// `apply` once the scene's objects are in the world.
struct SceneSection {
    std::function<void(const nlohmann::json&, LoadContext&)> check;
    std::function<void(World&, const nlohmann::json&)> apply;
};

class SceneSections {
public:
    static SceneSections& instance();
    void add(std::string name, SceneSection section) {
        sections_[std::move(name)] = std::move(section);
    }
    const SceneSection* find(std::string_view name) const;

private:
    std::map<std::string, SceneSection, std::less<>> sections_;
};

} // namespace engine
