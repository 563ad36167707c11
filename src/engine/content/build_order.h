#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// The game's scenes in build order (build index = position), from build_order.json at the
// content root: {"scenes": ["MainMenu", "Loading", ...]}. A folder without the file has no build
// order; a file that cannot be used gives none and says why in `error`.
struct BuildOrder {
    std::vector<std::string> scenes;
    std::string error;

    // -1 for a scene not in the order.
    int indexOf(const std::string& scene) const;
};

inline constexpr const char* kBuildOrderFile = "build_order.json";

BuildOrder readBuildOrder(const std::filesystem::path& root);

} // namespace engine
