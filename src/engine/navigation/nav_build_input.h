#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Terrain heights sampled on a regular grid: sample (x, z) stands at
// origin + (x * cellSize, heights[z * width + x], z * cellSize).
struct NavHeightGrid {
    int width = 0; // samples along x
    int depth = 0; // samples along z
    float cellSize = 1.0f;
    Vec3 origin{0.0f};
    std::vector<float> heights;
};

// The static world a navigation mesh is built from: a triangle soup in world space plus any
// number of terrain height grids. Triangle winding does not matter.
struct NavMeshBuildInput {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices; // three per triangle
    std::vector<NavHeightGrid> heightGrids;

    void addTriangles(const std::vector<Vec3>& verts, const std::vector<std::uint32_t>& tris,
                      const Mat4& toWorld = Mat4(1.0f));
    // A solid box of the given half size, centred on the origin of `toWorld`.
    void addBox(const Mat4& toWorld, const Vec3& halfExtents);
    void addBox(const Vec3& center, const Vec3& halfExtents);
    void append(const NavMeshBuildInput& other);
    bool empty() const { return indices.empty() && heightGrids.empty(); }
    std::size_t triangleCount() const { return indices.size() / 3; }

    // Empty when usable, otherwise what is wrong.
    std::string validate() const;
};

} // namespace engine
