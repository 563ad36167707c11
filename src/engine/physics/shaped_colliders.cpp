/*
 * Holds the source data of terrain, mesh and compound colliders and describes it as a ShapeDesc
 * when asked. Setters replace the data and then call shapeChanged(), in that order, so that a
 * rebuild sees the new data. Grids and meshes are shared as const, so an edit copies the current
 * one, changes the copy and swaps it in. Scene loading uses the same setters one property at a
 * time, which means a grid or mesh can be incomplete between two properties.
 */
#include "engine/physics/shaped_colliders.h"

#include "engine/core/load_context.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/physics/setter_field.h"

#include <algorithm>

namespace engine {

void TerrainCollider::setHeights(std::shared_ptr<const HeightGrid> grid) {
    grid_ = std::move(grid);
    shapeChanged();
}

// The heights must number width * depth. The count is not tested here but by HeightGrid::valid()
// when the shape is built.
void TerrainCollider::setHeights(int width, int depth, float cellSize, std::vector<float> heights) {
    auto g = std::make_shared<HeightGrid>();
    g->width = width;
    g->depth = depth;
    g->cellSize = cellSize;
    g->heights = std::move(heights);
    setHeights(std::move(g));
}

// The object's scale is ignored, so a grid's extent comes from its cellSize and sample counts
// alone.
ShapeDesc TerrainCollider::shape(const Vec3&) const {
    return ShapeDesc::heightField(grid_);
}

void MeshCollider::setMesh(std::shared_ptr<const TriangleMesh> mesh) {
    mesh_ = std::move(mesh);
    shapeChanged();
}

ShapeDesc MeshCollider::shape(const Vec3& scale) const {
    // At scale 1 the mesh is shared without a copy. A null mesh is passed on too, and the shape
    // builder rejects it.
    if (!mesh_ || scale == Vec3(1.0f)) {
        return ShapeDesc::triangleMesh(mesh_);
    }
    // Scales a copy, since others may share mesh_. Each call starts from the unscaled vertices, so
    // repeated scale changes do not add up.
    auto scaled = std::make_shared<TriangleMesh>(*mesh_);
    for (auto& v : scaled->vertices) {
        v *= scale;
    }
    return ShapeDesc::triangleMesh(std::move(scaled));
}

void ColliderPart::describe(RecordBuilder<ColliderPart>& r) {
    r.field("shape", &ColliderPart::shape)
        .field("center", &ColliderPart::center)
        .field("rotation", &ColliderPart::rotation)
        .field("size", &ColliderPart::size)
        .field("radius", &ColliderPart::radius)
        .field("height", &ColliderPart::height);
}

void CompoundCollider::setParts(std::vector<ColliderPart> parts) {
    for (auto& p : parts) {
        // Unknown names are replaced here because shape() treats whatever is not a sphere or
        // capsule as a box.
        if (p.shape != "box" && p.shape != "sphere" && p.shape != "capsule") {
            log("physics: compound part shape '" + p.shape +
                "' is not box, sphere or capsule; "
                "using box");
            p.shape = "box";
        }
    }
    parts_ = std::move(parts);
    shapeChanged();
}

ShapeDesc CompoundCollider::shape(const Vec3& scale) const {
    std::vector<CompoundChild> children;
    for (const auto& p : parts_) {
        CompoundChild c;
        c.position = p.center * scale;
        c.rotation = p.rotation;
        if (p.shape == "sphere") {
            // A sphere cannot stretch along one axis, so it takes the largest scale: radius 0.5 at
            // scale (1, 2, 3) becomes 1.5.
            c.shape = ShapeDesc::sphere(p.radius * std::max({scale.x, scale.y, scale.z}));
        } else if (p.shape == "capsule") {
            // The radius follows the wider of x and z and the height follows y, the axis a capsule
            // stands along.
            c.shape = ShapeDesc::capsule(p.radius * std::max(scale.x, scale.z), p.height * scale.y);
        } else {
            // Size is the full edge length and the box wants half of it. The scale acts along the
            // part's own axes, before its rotation.
            c.shape = ShapeDesc::box(p.size * scale * 0.5f);
        }
        children.push_back(std::move(c));
    }
    return ShapeDesc::compound(std::move(children));
}

namespace {

struct MeshFields {
    static void vertices(MeshCollider& c, const nlohmann::json& j, LoadContext& ctx) {
        // Starts from a copy of the current mesh so that vertices and indices can load in either
        // order without losing each other.
        auto mesh = std::make_shared<TriangleMesh>(c.mesh() ? *c.mesh() : TriangleMesh{});
        decode(j, mesh->vertices, ctx);
        c.setMesh(std::move(mesh));
    }
    static void indices(MeshCollider& c, const nlohmann::json& j, LoadContext& ctx) {
        auto mesh = std::make_shared<TriangleMesh>(c.mesh() ? *c.mesh() : TriangleMesh{});
        // Read as signed so that negatives can be seen: once stored as uint32_t, -1 would be
        // 4294967295. The upper bound is left to the shape builder, as the vertices may not be
        // loaded yet.
        std::vector<int> raw;
        decode(j, raw, ctx);
        if (raw.size() % 3 != 0 ||
            std::any_of(raw.begin(), raw.end(), [](int i) { return i < 0; })) {
            ctx.fail("indices are three non-negative vertex numbers per triangle");
        }
        mesh->indices.assign(raw.begin(), raw.end());
        c.setMesh(std::move(mesh));
    }
};

} // namespace

// Terrain grids usually come from the generator at run time; scene files may give one too.
struct TerrainFields {
    static std::shared_ptr<HeightGrid> copy(const TerrainCollider& c) {
        return std::make_shared<HeightGrid>(c.grid_ ? *c.grid_ : HeightGrid{});
    }
    // Makes a loader for one grid member. The other members carry over from the copy, so the
    // properties can come in any order.
    template <class M> static auto set(M HeightGrid::*member) {
        return [member](TerrainCollider& c, const nlohmann::json& j, LoadContext& ctx) {
            auto g = copy(c);
            decode(j, (*g).*member, ctx);
            c.setHeights(std::move(g));
        };
    }
};

PROWL_COMPONENT(TerrainCollider) {
    t.base<Collider>()
        .property("width", TerrainFields::set(&HeightGrid::width))
        .property("depth", TerrainFields::set(&HeightGrid::depth))
        .property("cellSize", TerrainFields::set(&HeightGrid::cellSize))
        .property("heights", TerrainFields::set(&HeightGrid::heights));
}

PROWL_COMPONENT(MeshCollider) {
    t.base<Collider>()
        .property("vertices", &MeshFields::vertices)
        .property("indices", &MeshFields::indices);
}

PROWL_COMPONENT(CompoundCollider) {
    // Going through setParts() applies the shape name check to scene data as well.
    t.base<Collider>().property("parts", setterField(&CompoundCollider::setParts));
}

} // namespace engine
