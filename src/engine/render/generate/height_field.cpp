/*
 * Stores terrain heights on a regular grid and answers height and normal queries at world
 * positions. fromFunction() sizes and fills the grid; sample() and normal() both go through
 * locate(), which turns a world position into a cell and a fraction inside it, and then read the
 * corners with at(). Stored heights leave out origin.y, which is added when a world position or
 * surface height is returned.
 */
#include "engine/render/generate/height_field.h"

#include <algorithm>
#include <cmath>

namespace engine {

HeightField HeightField::fromFunction(int width, int depth, float cellSize, const Vec3& origin,
                                      const std::function<float(float, float)>& height) {
    HeightField f;
    f.width = std::max(width, 0);
    f.depth = std::max(depth, 0);
    // Written so that a NaN cell size also becomes 1; locate() divides by this value.
    f.cellSize = cellSize > 0.0f ? cellSize : 1.0f;
    f.origin = origin;
    // Has to come before the loop: set() checks indices against width and depth, not against the
    // size of the vector.
    f.heights.resize(static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.depth));
    for (int z = 0; z < f.depth; ++z) {
        for (int x = 0; x < f.width; ++x) {
            const float h = height(origin.x + x * f.cellSize, origin.z + z * f.cellSize);
            // One NaN or infinite height would spread to each query that touches a neighbouring
            // cell, so it is stored as 0.
            f.set(x, z, std::isfinite(h) ? h : 0.0f);
        }
    }
    return f;
}

// Two samples per axis are the least that form a cell. The size test matters because the fields
// are public and can be changed separately.
bool HeightField::valid() const {
    return width >= 2 && depth >= 2 && cellSize > 0.0f &&
           heights.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(depth);
}

float HeightField::at(int x, int z) const {
    if (width <= 0 || depth <= 0 || heights.empty()) {
        return 0.0f;
    }
    x = std::clamp(x, 0, width - 1);
    z = std::clamp(z, 0, depth - 1);
    return heights[static_cast<std::size_t>(z) * width + x];
}

void HeightField::set(int x, int z, float h) {
    if (x >= 0 && z >= 0 && x < width && z < depth) {
        heights[static_cast<std::size_t>(z) * width + x] = h;
    }
}

namespace {

struct CellPoint {
    int x, z;
    float fx, fz; // position inside the cell, 0..1
};

// Positions off the grid are clamped to its edge. The cell index stops at width - 2 so that x + 1
// still exists: with 5 samples the far edge has gx = 4, which gives cell 3 with fx = 1.
CellPoint locate(const HeightField& f, float worldX, float worldZ) {
    const float gx = std::clamp((worldX - f.origin.x) / f.cellSize, 0.0f,
                                static_cast<float>(std::max(f.width - 1, 0)));
    const float gz = std::clamp((worldZ - f.origin.z) / f.cellSize, 0.0f,
                                static_cast<float>(std::max(f.depth - 1, 0)));
    CellPoint c{std::min(static_cast<int>(gx), std::max(f.width - 2, 0)),
                std::min(static_cast<int>(gz), std::max(f.depth - 2, 0)), 0.0f, 0.0f};
    c.fx = gx - static_cast<float>(c.x);
    c.fz = gz - static_cast<float>(c.z);
    return c;
}

} // namespace

float HeightField::sample(float worldX, float worldZ) const {
    if (!valid()) {
        return origin.y + at(0, 0);
    }
    const CellPoint c = locate(*this, worldX, worldZ);
    const float h00 = at(c.x, c.z), h10 = at(c.x + 1, c.z);
    const float h01 = at(c.x, c.z + 1), h11 = at(c.x + 1, c.z + 1);
    float h;
    // The two formulas agree on the diagonal, so the surface has no step there. With h00 = 0, h10
    // = 1, h01 = 2, h11 = 5 at (0.75, 0.5) the second applies: 5 - 3 * 0.25 - 4 * 0.5 = 2.25.
    if (c.fx + c.fz <= 1.0f) {
        // Triangle (x, z), (x + 1, z), (x, z + 1).
        h = h00 + (h10 - h00) * c.fx + (h01 - h00) * c.fz;
    } else {
        // Triangle (x + 1, z + 1), (x, z + 1), (x + 1, z).
        h = h11 + (h01 - h11) * (1.0f - c.fx) + (h10 - h11) * (1.0f - c.fz);
    }
    return origin.y + h;
}

Vec3 HeightField::normal(float worldX, float worldZ) const {
    if (!valid()) {
        return {0.0f, 1.0f, 0.0f};
    }
    const CellPoint c = locate(*this, worldX, worldZ);
    float dx, dz;
    if (c.fx + c.fz <= 1.0f) {
        // Height differences along the two edges of the triangle that sample() would use, so the
        // normal is constant across a triangle.
        dx = at(c.x + 1, c.z) - at(c.x, c.z);
        dz = at(c.x, c.z + 1) - at(c.x, c.z);
    } else {
        dx = at(c.x + 1, c.z + 1) - at(c.x, c.z + 1);
        dz = at(c.x + 1, c.z + 1) - at(c.x + 1, c.z);
    }
    // This is (-dx / cellSize, 1, -dz / cellSize) scaled by cellSize, which saves the divisions; a
    // rise of 1 over a cell of 1 along X gives (-1, 1, 0) before normalising.
    return glm::normalize(Vec3{-dx, cellSize, -dz});
}

Vec3 HeightField::samplePosition(int x, int z) const {
    return {origin.x + x * cellSize, origin.y + at(x, z), origin.z + z * cellSize};
}

bool HeightField::contains(float worldX, float worldZ) const {
    const Vec2 e = extent();
    return worldX >= origin.x && worldZ >= origin.z && worldX <= origin.x + e.x &&
           worldZ <= origin.z + e.y;
}

// There is one cell fewer than samples: 5 samples at a cell size of 2 span 8.
Vec2 HeightField::extent() const {
    return {std::max(width - 1, 0) * cellSize, std::max(depth - 1, 0) * cellSize};
}

// Like at(), the extremes are grid heights without origin.y.
float HeightField::minHeight() const {
    return heights.empty() ? 0.0f : *std::min_element(heights.begin(), heights.end());
}

float HeightField::maxHeight() const {
    return heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end());
}

} // namespace engine
