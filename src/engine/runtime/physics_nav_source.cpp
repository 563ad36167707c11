#include "engine/runtime/physics_nav_source.h"

#include "engine/navigation/nav_mesh_cache.h"
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine {

namespace {

// Round shapes enter the mesh as upright prisms of this many sides; agents only walk round them.
constexpr int kPrismSides = 8;

Mat4 poseMatrix(const Vec3& position, const Quat& rotation) {
    Mat4 m = glm::mat4_cast(glm::normalize(rotation));
    m[3] = Vec4(position, 1.0f);
    return m;
}

// A closed prism along local Y from -halfHeight to +halfHeight around the origin.
void addPrism(NavMeshBuildInput& out, const Mat4& toWorld, float radius, float halfHeight) {
    std::vector<Vec3> verts;
    std::vector<std::uint32_t> tris;
    for (int i = 0; i < kPrismSides; ++i) {
        float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kPrismSides;
        Vec3 rim(std::cos(a) * radius, 0.0f, std::sin(a) * radius);
        verts.push_back(rim + Vec3(0.0f, -halfHeight, 0.0f));
        verts.push_back(rim + Vec3(0.0f, halfHeight, 0.0f));
    }
    const auto n = static_cast<std::uint32_t>(kPrismSides);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t j = (i + 1) % n;
        tris.insert(tris.end(), {2 * i, 2 * j, 2 * j + 1, 2 * i, 2 * j + 1, 2 * i + 1});
        if (i >= 1 && i + 1 < n) {
            tris.insert(tris.end(), {0, 2 * i, 2 * j});         // bottom fan
            tris.insert(tris.end(), {1, 2 * j + 1, 2 * i + 1}); // top fan
        }
    }
    out.addTriangles(verts, tris, toWorld);
}

bool upright(const Quat& q) {
    return std::abs(std::abs(glm::normalize(q).w) - 1.0f) < 1e-6f;
}

void addHeights(NavMeshBuildInput& out, const HeightGrid& grid, const Mat4& toWorld,
                const Vec3& position, const Quat& rotation) {
    if (upright(rotation)) {
        NavHeightGrid g;
        g.width = grid.width;
        g.depth = grid.depth;
        g.cellSize = grid.cellSize;
        g.origin = position;
        g.heights = grid.heights;
        out.heightGrids.push_back(std::move(g));
        return;
    }
    // A tilted terrain is rare; hand it over as triangles.
    std::vector<Vec3> verts;
    std::vector<std::uint32_t> tris;
    for (int z = 0; z < grid.depth; ++z) {
        for (int x = 0; x < grid.width; ++x) {
            verts.emplace_back(static_cast<float>(x) * grid.cellSize, grid.at(x, z),
                               static_cast<float>(z) * grid.cellSize);
        }
    }
    const auto w = static_cast<std::uint32_t>(grid.width);
    for (std::uint32_t z = 0; z + 1 < static_cast<std::uint32_t>(grid.depth); ++z) {
        for (std::uint32_t x = 0; x + 1 < w; ++x) {
            std::uint32_t a = z * w + x, b = a + 1, c = a + w, d = c + 1;
            tris.insert(tris.end(), {a, b, c, b, d, c}); // the collision shape's split
        }
    }
    out.addTriangles(verts, tris, toWorld);
}

void addShape(NavMeshBuildInput& out, const ShapeDesc& shape, const Vec3& position,
              const Quat& rotation, int depth) {
    const Mat4 toWorld = poseMatrix(position, rotation);
    using K = ShapeDesc::Kind;
    switch (shape.kind) {
    case K::Box:
        out.addBox(toWorld, shape.halfExtents);
        break;
    case K::Sphere:
        addPrism(out, toWorld, shape.radius, shape.radius);
        break;
    case K::Capsule:
        addPrism(out, toWorld, shape.radius, 0.5f * std::max(shape.height, 2.0f * shape.radius));
        break;
    case K::HeightField:
        if (shape.grid && shape.grid->valid()) {
            addHeights(out, *shape.grid, toWorld, position, rotation);
        }
        break;
    case K::Mesh:
        if (shape.mesh) {
            out.addTriangles(shape.mesh->vertices, shape.mesh->indices, toWorld);
        }
        break;
    case K::Compound:
        if (depth < 8) {
            for (const auto& c : shape.children) {
                addShape(out, c.shape, position + rotation * c.position, rotation * c.rotation,
                         depth + 1);
            }
        }
        break;
    }
}

} // namespace

void PhysicsNavSource::collectNavGeometry(NavMeshBuildInput& out) const {
    std::vector<StaticShape> shapes;
    physics_.staticShapes(shapes);
    // The physics world hands its bodies out in slot order, which a reload shuffles. Put each
    // shape's geometry in an order of its own content instead, so the same scene always gives
    // the same input, builds the same mesh and finds it again under the same key.
    std::vector<std::pair<std::uint64_t, NavMeshBuildInput>> parts(shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const StaticShape& s = shapes[i];
        addShape(parts[i].second, *s.shape, s.position, s.rotation, 0);
        parts[i].first = navMeshKey(parts[i].second, NavSettings{});
    }
    std::stable_sort(parts.begin(), parts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& part : parts) {
        out.append(part.second);
    }
}

std::uint64_t PhysicsNavSource::navGeometryRevision() const {
    return physics_.staticRevision();
}

} // namespace engine
