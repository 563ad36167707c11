#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// Heights on a regular grid: width samples along +X, depth samples along +Z, row-major by Z
// (heights[z * width + x]); sample (0, 0) sits at the body's origin.
struct HeightGrid {
    int width = 0;
    int depth = 0;
    float cellSize = 1.0f;
    std::vector<float> heights;

    float at(int x, int z) const {
        return heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)];
    }
    // Height of the triangulated surface at local (x, z), clamped to the grid. Each cell is two
    // triangles split along its (x+1, z)-(x, z+1) diagonal, as the collision shape is.
    float sample(float x, float z) const;
    bool valid() const;
};

struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices; // three per triangle
};

struct CompoundChild;

// What a collider is made of. Capsules stand along Y; `height` is the full height including caps.
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, HeightField, Mesh, Compound };

    Kind kind = Kind::Box;
    Vec3 halfExtents{0.5f};
    float radius = 0.5f;
    float height = 2.0f;
    std::shared_ptr<const HeightGrid> grid;
    std::shared_ptr<const TriangleMesh> mesh;
    std::vector<CompoundChild> children;

    static ShapeDesc box(const Vec3& halfExtents);
    static ShapeDesc sphere(float radius);
    static ShapeDesc capsule(float radius, float height);
    static ShapeDesc heightField(std::shared_ptr<const HeightGrid> grid);
    static ShapeDesc triangleMesh(std::shared_ptr<const TriangleMesh> mesh);
    static ShapeDesc compound(std::vector<CompoundChild> children);
};

struct CompoundChild {
    ShapeDesc shape;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace engine
