#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

// How the walkable surface is voxelised and who may walk it. Lengths in metres, slope in degrees.
struct NavSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    // Voxel size across and up; smaller is more exact and slower to build.
    float cellSize = 0.3f;
    float cellHeight = 0.1f;
    // Tile side in cells; tiles build in parallel.
    int tileSize = 64;
    // Build threads; 0 uses every hardware thread.
    int buildThreads = 0;

    // Empty when usable, otherwise what is wrong.
    std::string validate() const;

    // Reads the keys present in `j` over the defaults in `out`. On failure returns false, leaves
    // `out` untouched and says why in `error`.
    static bool fromJson(const nlohmann::json& j, NavSettings& out, std::string& error);
};

} // namespace engine
