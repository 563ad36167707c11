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

// Scene objects' layer names, index 0..31, from the scene file's "layers" list.
class LayerNames {
public:
    static LayerNames& instance();
    void set(const std::vector<std::string>& names);
    // -1 when unknown.
    int index(std::string_view name) const;
    const std::string& name(int index) const;
    std::size_t count() const { return names_.size(); }

private:
    std::vector<std::string> names_{"Default"};
};

} // namespace engine
