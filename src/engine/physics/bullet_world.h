#pragma once

// Internal to the physics module: the Bullet side of PhysicsWorld. Nothing outside
// src/engine/physics includes this header.

#include "engine/physics/physics_world.h"
#include "engine/physics/query_grid.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <deque>
#include <unordered_set>

namespace engine {

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// Shapes and the data they point into, kept alive with the body.
struct ShapeStore {
    std::vector<std::unique_ptr<btCollisionShape>> shapes; // root last
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshes;
    std::vector<std::shared_ptr<const void>> data;
    btCollisionShape* root() const { return shapes.empty() ? nullptr : shapes.back().get(); }
};

// Attached to a height field's Bullet shape so queries can read heights directly.
struct TerrainInfo {
    std::shared_ptr<const HeightGrid> grid;
    float midHeight = 0.0f; // Bullet's shape-space y of 0 in grid heights
    float halfRange = 0.0f; // half of max - min
    float halfWidth = 0.0f; // shape-space x of sample column 0 is -halfWidth
    float halfDepth = 0.0f;
};

struct MoverData {
    float radius = 0.5f;
    float height = 2.0f;
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;
    MoverState state;
    btTransform groundPose; // ground's pose after the last move, to carry along with it
};

struct Body {
    std::uint32_t index = 0;
    std::uint32_t generation = 1;
    bool alive = false;
    bool enabled = true;
    bool inWorld = false;
    BodyType type = BodyType::Static;
    bool trigger = false;
    bool mover = false;
    bool interpolate = false; // a mover drawn between steps
    int layer = 0;
    float mass = 0.0f;
    bool useGravity = true;
    void* user = nullptr;
    ShapeStore shape;
    ShapeDesc desc;
    std::unique_ptr<btRigidBody> object;
    std::unique_ptr<MoverData> moverData;
    btTransform previous;
    btTransform current;

    bool smooth() const { return type == BodyType::Dynamic || (mover && interpolate); }
};

struct PhysicsWorld::Impl {
    explicit Impl(const PhysicsSettings& settings);
    ~Impl();

    Body* get(BodyId id);
    const Body* get(BodyId id) const;
    BodyId idOf(const Body& b) const;
    static Body* bodyOf(const btCollisionObject* o) {
        return static_cast<Body*>(o->getUserPointer());
    }

    BodyId allocate();
    void addToWorld(Body& b);
    void removeFromWorld(Body& b);
    void refilter(Body& b);
    void applyMassAndType(Body& b);
    void dropTriggerPairs(Body& b);
    bool pairAllowed(const Body& a, const Body& b) const;
    PhysicsWorld::TriggerInterest triggerInterest;
    bool ignored(const Body& a, const Body& b) const;
    void scanTriggers();
    // Copies a body's broadphase bounds into the query grid.
    void syncBounds(const Body& b) {
        if (const btBroadphaseProxy* p = b.object->getBroadphaseHandle(); p && b.inWorld) {
            grid.set(b.index, fromBt(p->m_aabbMin), fromBt(p->m_aabbMax));
        }
    }
    // Calls fn(body) for every body in the world whose bounds overlap [lo, hi]: from the grid for
    // the usual small boxes, from Bullet's tree for huge ones.
    template <class F> void nearby(const Vec3& lo, const Vec3& hi, F&& fn) const {
        if (QueryGrid::small(lo, hi)) {
            grid.query(lo, hi, [&](std::uint32_t id) { fn(bodies[id]); });
            return;
        }
        struct Collect : btBroadphaseAabbCallback {
            bool process(const btBroadphaseProxy* proxy) override {
                found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                return true;
            }
            std::vector<const btCollisionObject*> found;
        } collect;
        broadphase->aabbTest(toBt(lo), toBt(hi), collect);
        for (const btCollisionObject* o : collect.found) {
            if (const Body* b = bodyOf(o)) {
                fn(*b);
            }
        }
    }
    // Counts a change to the static solid world when `b` is part of it.
    void touchStatic(const Body& b) {
        if (b.type == BodyType::Static && !b.trigger && !b.mover) {
            ++staticRevision;
        }
    }

    PhysicsLayers layers;
    btVector3 gravity;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    QueryGrid grid;
    std::vector<std::uint32_t> terrains; // height field bodies in the world

    std::deque<Body> bodies{1}; // slot 0 unused; a deque so bodies never move
    std::vector<std::uint32_t> freeSlots;
    std::size_t liveCount = 0;
    std::uint64_t staticRevision = 0;
    // Bodies added since the broadphase trees were last rebuilt, and steps since then.
    std::size_t addedSinceOptimize = 0;
    int stepsSinceAdd = 0;
    std::unordered_set<std::uint64_t> ignoredPairs;
    // Trigger pairs inside as (trigger index << 32 | other index), sorted.
    std::vector<std::uint64_t> inside;
    std::vector<std::uint64_t> scratch;
    std::vector<TriggerEvent> events;
};

// Builds the Bullet shape for a description; returns false (and logs) on bad input.
bool buildShape(const ShapeDesc& desc, ShapeStore& store);

// The mover's collide-and-slide.
std::uint32_t moveMover(PhysicsWorld::Impl& impl, Body& body, const Vec3& motion, float dt);

} // namespace engine
