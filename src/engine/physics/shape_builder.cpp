/*
 * Validates shape descriptions and turns them into Bullet collision shapes. buildShape() starts at
 * depth 0, and build() makes one shape per description, calling itself for the children of a
 * compound. Bullet keeps raw pointers to child shapes, triangle arrays and heights, so all of
 * these are handed to the ShapeStore, which must live as long as the shapes are in use. Children
 * are stored before their parent, so after a success the last entry in store.shapes is the root.
 * After a failure the pieces built so far remain in the store.
 */
#include "engine/core/log.h"
#include "engine/physics/bullet_world.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

bool finitePositive(float v) {
    return std::isfinite(v) && v > 0.0f;
}

// Ownership moves to the store. The returned pointer stays good while the container grows, because
// only the unique_ptr moves and not the shape it points to.
btCollisionShape* keep(ShapeStore& store, std::unique_ptr<btCollisionShape> shape) {
    store.shapes.push_back(std::move(shape));
    return store.shapes.back().get();
}

btCollisionShape* build(const ShapeDesc& desc, ShapeStore& store, int depth);

btCollisionShape* buildHeightField(const ShapeDesc& desc, ShapeStore& store) {
    const auto& grid = desc.grid;
    if (!grid || !grid->valid()) {
        log("physics: terrain collider needs a grid of at least 2x2 samples, a positive cell "
            "size and width*depth heights");
        return nullptr;
    }
    // A NaN would break the ordering minmax_element relies on, and an infinity would spoil the
    // middle and range worked out below.
    if (!std::all_of(grid->heights.begin(), grid->heights.end(),
                     [](float h) { return std::isfinite(h); })) {
        log("physics: terrain collider heights must be finite");
        return nullptr;
    }
    auto [lo, hi] = std::minmax_element(grid->heights.begin(), grid->heights.end());
    float minH = *lo;
    // Keeps a flat grid from having zero thickness: heights that are all 5 give a range of 5 to
    // 5.001.
    float maxH = std::max(*hi, minH + 1e-3f);
    // Bullet reads the heights in place, so the store shares ownership of the grid.
    store.data.push_back(grid);
    // The 1 selects Y as the up axis. The false leaves the quad edges unflipped, and
    // HeightGrid::sample() must cut its cells the same way.
    auto field = std::make_unique<btHeightfieldTerrainShape>(
        grid->width, grid->depth, grid->heights.data(), minH, maxH, 1, false);
    // Bullet spaces samples one unit apart, so x and z are stretched to the cell size while
    // heights are used as given.
    field->setLocalScaling(btVector3(grid->cellSize, 1.0f, grid->cellSize));
    field->buildAccelerator();
    // A row of n samples spans n - 1 cells. For 5 x 5 samples 2 apart with heights from 2 to 6,
    // midHeight is 4, halfRange is 2, and halfWidth and halfDepth are 4.
    auto info = std::make_shared<TerrainInfo>();
    info->grid = grid;
    info->midHeight = 0.5f * (minH + maxH);
    info->halfRange = 0.5f * (maxH - minH);
    info->halfWidth = 0.5f * grid->cellSize * static_cast<float>(grid->width - 1);
    info->halfDepth = 0.5f * grid->cellSize * static_cast<float>(grid->depth - 1);
    // The user pointer does not own the info; the entry added to store.data keeps it alive.
    field->setUserPointer(const_cast<TerrainInfo*>(info.get()));
    store.data.push_back(info);
    btCollisionShape* child = keep(store, std::move(field));
    // Bullet centres the field on its bounds; shift it so sample (0,0) sits at the origin.
    auto compound = std::make_unique<btCompoundShape>(false, 1);
    btTransform offset(btQuaternion::getIdentity(),
                       btVector3(info->halfWidth, info->midHeight, info->halfDepth));
    compound->addChildShape(offset, child);
    return keep(store, std::move(compound));
}

btCollisionShape* buildMesh(const ShapeDesc& desc, ShapeStore& store) {
    const auto& mesh = desc.mesh;
    if (!mesh || mesh->indices.empty() || mesh->indices.size() % 3 != 0) {
        log("physics: mesh collider needs triangles (three indices each)");
        return nullptr;
    }
    // Bullet follows indices without checking them, so one past the end would read outside the
    // vertex array.
    for (auto i : mesh->indices) {
        if (i >= mesh->vertices.size()) {
            log("physics: mesh collider index " + std::to_string(i) + " past its " +
                std::to_string(mesh->vertices.size()) + " vertices");
            return nullptr;
        }
    }
    // The part set up below points straight into the mesh's vectors, so the mesh must stay alive
    // and unchanged.
    store.data.push_back(mesh);
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
    // One step covers a whole triangle of three 32-bit indices, which is the width PHY_INTEGER
    // stands for.
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(mesh->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    auto array = std::make_unique<btTriangleIndexVertexArray>();
    array->addIndexedMesh(part, PHY_INTEGER);
    // The constructor builds its tree from the array at once, so the array has to be filled before
    // this. The shape keeps only a raw pointer to it, hence the move into store.meshes afterwards.
    auto shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
    store.meshes.push_back(std::move(array));
    return keep(store, std::move(shape));
}

btCollisionShape* build(const ShapeDesc& desc, ShapeStore& store, int depth) {
    using K = ShapeDesc::Kind;
    switch (desc.kind) {
    case K::Box:
        if (!finitePositive(desc.halfExtents.x) || !finitePositive(desc.halfExtents.y) ||
            !finitePositive(desc.halfExtents.z)) {
            log("physics: box collider needs positive half extents");
            return nullptr;
        }
        return keep(store, std::make_unique<btBoxShape>(toBt(desc.halfExtents)));
    case K::Sphere:
        if (!finitePositive(desc.radius)) {
            log("physics: sphere collider needs a positive radius");
            return nullptr;
        }
        return keep(store, std::make_unique<btSphereShape>(desc.radius));
    case K::Capsule:
        if (!finitePositive(desc.radius) || !std::isfinite(desc.height)) {
            log("physics: capsule collider needs a positive radius and a height");
            return nullptr;
        }
        // Bullet measures a capsule between the centres of its caps, while desc.height includes
        // them. Radius 0.5 and height 2 give 1; height 0.6 would give -0.4 and is raised to 0,
        // which leaves a sphere.
        return keep(store, std::make_unique<btCapsuleShape>(
                               desc.radius, std::max(0.0f, desc.height - 2.0f * desc.radius)));
    case K::HeightField:
        return buildHeightField(desc, store);
    case K::Mesh:
        return buildMesh(desc, store);
    case K::Compound: {
        // Bounds the recursion: compounds at depths 0 to 8 are accepted and one at depth 9 is
        // refused.
        if (depth > 8) {
            log("physics: compound colliders nested too deep");
            return nullptr;
        }
        if (desc.children.empty()) {
            log("physics: compound collider without children");
            return nullptr;
        }
        auto compound =
            std::make_unique<btCompoundShape>(true, static_cast<int>(desc.children.size()));
        for (const auto& c : desc.children) {
            btCollisionShape* child = build(c.shape, store, depth + 1);
            // One bad child fails the whole compound rather than leaving a gap in it. The reason
            // has been logged further down.
            if (!child) {
                return nullptr;
            }
            compound->addChildShape(btTransform(toBt(glm::normalize(c.rotation)), toBt(c.position)),
                                    child);
        }
        return keep(store, std::move(compound));
    }
    }
    return nullptr;
}

} // namespace

bool buildShape(const ShapeDesc& desc, ShapeStore& store) {
    return build(desc, store, 0) != nullptr;
}

} // namespace engine
