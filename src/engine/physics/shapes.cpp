/*
 * Checks and samples height grids and creates shape descriptions. Each factory sets the kind and
 * the fields that kind uses, leaving the rest at their defaults; it validates nothing, which is
 * the shape builder's job.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool HeightGrid::valid() const {
    // The minimum sizes are tested first, so no negative count reaches the casts, and multiplying
    // as size_t avoids int overflow.
    return width >= 2 && depth >= 2 && cellSize > 0.0f && std::isfinite(cellSize) &&
           heights.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(depth);
}

float HeightGrid::sample(float x, float z) const {
    float fx = std::clamp(x / cellSize, 0.0f, static_cast<float>(width - 1));
    float fz = std::clamp(z / cellSize, 0.0f, static_cast<float>(depth - 1));
    // Stops at the last cell so that ix + 1 stays inside the grid. With width 5 and fx = 4, ix is
    // 3 and tx is 1. This needs a grid at least 2 samples wide, as valid() demands.
    int ix = std::min(static_cast<int>(fx), width - 2);
    int iz = std::min(static_cast<int>(fz), depth - 2);
    float tx = fx - static_cast<float>(ix);
    float tz = fz - static_cast<float>(iz);
    // Same split as Bullet's height field: each cell cut along its (1,0)-(0,1) diagonal.
    float h00 = at(ix, iz), h10 = at(ix + 1, iz), h01 = at(ix, iz + 1), h11 = at(ix + 1, iz + 1);
    // Each half is a plane through its three corners. With h00 = 0, h10 = 2, h01 = 4 and h11 = 10,
    // the point (0.25, 0.25) gives 1.5 and (0.75, 0.75) gives 6.5. On the diagonal both formulas
    // agree: (0.5, 0.5) gives 3.
    if (tx + tz <= 1.0f) {
        return h00 + (h10 - h00) * tx + (h01 - h00) * tz;
    }
    return h11 + (h01 - h11) * (1.0f - tx) + (h10 - h11) * (1.0f - tz);
}

ShapeDesc ShapeDesc::box(const Vec3& halfExtents) {
    ShapeDesc d;
    d.kind = Kind::Box;
    d.halfExtents = halfExtents;
    return d;
}

ShapeDesc ShapeDesc::sphere(float radius) {
    ShapeDesc d;
    d.kind = Kind::Sphere;
    d.radius = radius;
    return d;
}

ShapeDesc ShapeDesc::capsule(float radius, float height) {
    ShapeDesc d;
    d.kind = Kind::Capsule;
    d.radius = radius;
    d.height = height;
    return d;
}

ShapeDesc ShapeDesc::heightField(std::shared_ptr<const HeightGrid> grid) {
    ShapeDesc d;
    d.kind = Kind::HeightField;
    d.grid = std::move(grid);
    return d;
}

ShapeDesc ShapeDesc::triangleMesh(std::shared_ptr<const TriangleMesh> mesh) {
    ShapeDesc d;
    d.kind = Kind::Mesh;
    d.mesh = std::move(mesh);
    return d;
}

ShapeDesc ShapeDesc::compound(std::vector<CompoundChild> children) {
    ShapeDesc d;
    d.kind = Kind::Compound;
    d.children = std::move(children);
    return d;
}

} // namespace engine
