#pragma once

// Internal to the navigation module: Recast voxelisation of one tile.

#include "engine/navigation/nav_build_input.h"
#include "engine/navigation/nav_settings.h"

#include <string>
#include <vector>

namespace engine {

// The build input flattened for Recast, with each tile's triangles gathered once up front.
struct NavTileGeometry {
    std::vector<float> vertices; // xyz
    std::vector<int> triangles;  // three per triangle
    std::vector<unsigned char> areas;
    const std::vector<NavHeightGrid>* heightGrids = nullptr;
    std::vector<std::vector<int>> tileTriangles; // triangle numbers per tile, x-major rows
    float bmin[3];
    float bmax[3];
    int tilesX = 0;
    int tilesZ = 0;
};

struct NavTileData {
    unsigned char* data = nullptr; // Detour tile data, owned by whoever adds it to a mesh
    int size = 0;
    int polygons = 0;
};

// Leaves `error` empty on success. A tile with nothing walkable is a success with no data.
NavTileData buildNavTile(const NavTileGeometry& geo, const NavSettings& s, int tx, int tz,
                         std::string& error);

// Fills the flattened geometry and tile grid; false with `error` when unusable.
bool prepareNavGeometry(const NavMeshBuildInput& input, const NavSettings& s, NavTileGeometry& geo,
                        std::string& error);

} // namespace engine
