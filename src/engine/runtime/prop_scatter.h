#pragma once

#include "engine/core/component.h"
#include "engine/core/decode.h"
#include "engine/render/material_look.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct ScatterLayout;
class Terrain;

// A round area kept free of scattered props (the den's clearing, the camp, a path).
struct ScatterExclusion {
    Vec2 center{0.0f}; // world x, z
    float radius = 10.0f;

    static void describe(RecordBuilder<ScatterExclusion>& r) {
        r.field("center", &ScatterExclusion::center).field("radius", &ScatterExclusion::radius);
    }
};

enum class ScatterCollider { None, Trunk, Rock };
template <> struct EnumNames<ScatterCollider> {
    static constexpr const char* names[] = {"none", "trunk", "rock"};
};

struct ScatterInstance {
    int variant = 0; // index into the meshes
    Vec3 position{0.0f};
    float yaw = 0.0f; // degrees
    float scale = 1.0f;
};

// Scatters copies of a few meshes over the world's Terrain (a forest, boulders, grass) from a
// seed: the same fields and terrain give the same places on every run and machine. Each mesh
// is drawn as InstancedProps on a child object; trunks and rocks get static colliders grouped
// per cell (one compound body each), which the navigation mesh then walks round.
//
// Scene fields (all optional but "meshes"):
//   "meshes"        MeshLibrary names, one picked at random per copy   e.g. ["pine:0", "pine:1"]
//   "count"         copies tried; fewer stand where the rules refuse   default 100
//   "area"          [x0, z0, x1, z1] world rectangle                   default the terrain
//   "seed"                                                             default 1
//   "spacing"       least distance between two copies, metres          default 0
//   "scale"         [min, max] uniform scale                           default [1, 1]
//   "minHeight", "maxHeight"  ground height range, metres              default any
//   "maxSlope"      steepest ground, degrees                           default 35
//   "avoidWater"    none in or at the edge of water                    default true
//   "clustering"    0 even, towards 1 copies gather in patches         default 0
//   "exclude"       [{"center": [x, z], "radius": r}, ...]
//   "collider"      "none", "trunk" (upright capsule) or "rock" (sphere) default "none"
//   "colliderRadius", "colliderHeight"  at scale 1                     default 0.3, 4
//   "sink"          metres pushed into the ground at scale 1           default 0.1
//   "liteMeshes", "farMeshes"  simpler stand-ins, one per mesh (e.g. "pine_lite:0"), default none
//   "material", "castShadows", "cellSize", "drawDistance", "liteDistance", "farDistance"
//                  as InstancedProps
// The copies are placed in awake, so their colliders exist before the first physics step; a
// reload of the same scene takes the placement from the ContentCache.
class PropScatter : public Component {
public:
    void awake() override;
    void prepareLoad(LoadWork& work) override;

    // Where the copies stand (world space), in placement order.
    const std::vector<ScatterInstance>& instances() const;
    // Places again from the fields (after changing them in code).
    void rebuild();

    std::vector<std::string> meshes_;
    int count_ = 100;
    Vec4 area_{0.0f};
    int seed_ = 1;
    float spacing_ = 0.0f;
    Vec2 scale_{1.0f, 1.0f};
    float minHeight_ = -1e9f;
    float maxHeight_ = 1e9f;
    float maxSlope_ = 35.0f;
    bool avoidWater_ = true;
    float clustering_ = 0.0f;
    std::vector<ScatterExclusion> exclude_;
    ScatterCollider collider_ = ScatterCollider::None;
    float colliderRadius_ = 0.3f;
    float colliderHeight_ = 4.0f;
    float sink_ = 0.1f;
    MaterialLook material_;
    bool castShadows_ = true;
    float cellSize_ = 64.0f;
    float drawDistance_ = 0.0f;
    std::vector<std::string> liteMeshes_;
    std::vector<std::string> farMeshes_;
    float liteDistance_ = 0.0f;
    float farDistance_ = 0.0f;

private:
    void build();
    void clearChildren();
    // From the cache when the same fields were placed over the same ground before.
    std::shared_ptr<const ScatterLayout> placement(Terrain* terrain, const Vec4& area);

    std::shared_ptr<const ScatterLayout> layout_;
    std::vector<Handle<GameObject>> children_;
};

// The placement rules alone, for tests and tools: the instances for these fields over `ground`.
struct ScatterGround {
    virtual ~ScatterGround() = default;
    virtual float height(float x, float z) = 0;
    virtual Vec3 normal(float x, float z) = 0;
    virtual bool water(float x, float z) = 0;
};
std::vector<ScatterInstance> scatterInstances(const PropScatter& fields, const Vec4& area,
                                              ScatterGround& ground);

} // namespace engine
