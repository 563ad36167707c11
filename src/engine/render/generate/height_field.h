#pragma once

#include "engine/core/math.h"

#include <functional>
#include <vector>

namespace engine {

// A regular grid of terrain heights: the hand-off between terrain generation, the terrain mesh
// and physics (whose terrain collider takes width, depth, cell size and these heights).
//
// Sample (x, z) sits at world (origin.x + x * cellSize, origin.y + height, origin.z + z *
// cellSize); heights are row-major, heights[z * width + x]. Each cell is split into two triangles
// along its (x + 1, z)-(x, z + 1) diagonal, as Bullet's height-field shape does by default, and
// sample() interpolates on those same triangles so what you see is what you stand on.
struct HeightField {
    int width = 0; // samples along X
    int depth = 0; // samples along Z
    float cellSize = 1.0f;
    Vec3 origin{0.0f};
    std::vector<float> heights;

    // Fills the grid from height(worldX, worldZ); origin.y is not added to what it returns.
    static HeightField fromFunction(int width, int depth, float cellSize, const Vec3& origin,
                                    const std::function<float(float, float)>& height);

    bool valid() const;
    // Grid height with the indices clamped to the grid (0 when empty); origin.y not added.
    float at(int x, int z) const;
    void set(int x, int z, float h);
    // World-space surface height at world (x, z); outside the grid the edge is extended.
    float sample(float worldX, float worldZ) const;
    // World-space unit normal of the triangle under (x, z).
    Vec3 normal(float worldX, float worldZ) const;
    // World position of grid sample (x, z).
    Vec3 samplePosition(int x, int z) const;
    bool contains(float worldX, float worldZ) const;
    // Extent in metres along X and Z.
    Vec2 extent() const;
    float minHeight() const;
    float maxHeight() const;
};

} // namespace engine
