#include "engine/core/log.h"
#include "engine/physics/bullet_world.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kLongestRay = 1.0e5f;

bool queryable(const Body* b, std::uint32_t mask, TriggerQuery triggers) {
    return b && b->inWorld && ((mask >> b->layer) & 1u) &&
           (triggers == TriggerQuery::Collide || !b->trigger);
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask, TriggerQuery t)
        : ClosestRayResultCallback(from, to), mask_(mask), triggers_(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return queryable(PhysicsWorld::Impl::bodyOf(o), mask_, triggers_);
    }
    std::uint32_t mask_;
    TriggerQuery triggers_;
};

btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                            const btVector3& c) {
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) {
        return a;
    }
    btVector3 bp = p - b;
    float d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) {
        return b;
    }
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        return a + ab * (d1 / (d1 - d3));
    }
    btVector3 cp = p - c;
    float d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) {
        return c;
    }
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        return a + ac * (d2 / (d2 - d6));
    }
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

struct SphereTriangles : btTriangleCallback {
    SphereTriangles(const btVector3& c, float r) : center(c), r2(r * r) {}
    void processTriangle(btVector3* t, int, int) override {
        if (!hit && (closestOnTriangle(center, t[0], t[1], t[2]) - center).length2() <= r2) {
            hit = true;
        }
    }
    btVector3 center;
    float r2;
    bool hit = false;
};

bool concaveWithin(const btConcaveShape& shape, const btVector3& local, float r) {
    SphereTriangles cb(local, r);
    btVector3 e(r, r, r);
    shape.processAllTriangles(&cb, local - e, local + e);
    return cb.hit;
}

bool terrainWithin(const btHeightfieldTerrainShape& field, const btVector3& local, float r) {
    const auto* info = static_cast<const TerrainInfo*>(field.getUserPointer());
    if (info) {
        const HeightGrid& g = *info->grid;
        float gx = local.x() + info->halfWidth;
        float gz = local.z() + info->halfDepth;
        float bottom = local.y() - r;
        if (bottom > info->halfRange) {
            return false;
        }
        bool over = gx >= 0 && gz >= 0 && gx <= 2 * info->halfWidth && gz <= 2 * info->halfDepth;
        // Solid below the surface: a sphere reaching under it at its centre overlaps.
        if (over && bottom <= g.sample(gx, gz) - info->midHeight) {
            return true;
        }
    }
    return concaveWithin(field, local, r);
}

bool shapeWithin(const btCollisionShape* shape, const btTransform& xf, const btVector3& c,
                 float r) {
    btVector3 local = xf.invXform(c);
    switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        btVector3 he = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        btVector3 q(std::clamp(local.x(), -he.x(), he.x()), std::clamp(local.y(), -he.y(), he.y()),
                    std::clamp(local.z(), -he.z(), he.z()));
        return (q - local).length2() <= r * r;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        float s = static_cast<const btSphereShape*>(shape)->getRadius() + r;
        return local.length2() <= s * s;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* cap = static_cast<const btCapsuleShape*>(shape);
        float half = cap->getHalfHeight();
        btVector3 q(0, std::clamp(local.y(), -half, half), 0);
        float s = cap->getRadius() + r;
        return (q - local).length2() <= s * s;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
        const auto* comp = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < comp->getNumChildShapes(); ++i) {
            if (shapeWithin(comp->getChildShape(i), xf * comp->getChildTransform(i), c, r)) {
                return true;
            }
        }
        return false;
    }
    case TERRAIN_SHAPE_PROXYTYPE:
        return terrainWithin(*static_cast<const btHeightfieldTerrainShape*>(shape), local, r);
    case TRIANGLE_MESH_SHAPE_PROXYTYPE:
        return concaveWithin(*static_cast<const btConcaveShape*>(shape), local, r);
    default: {
        btVector3 lo, hi;
        shape->getAabb(xf, lo, hi);
        btVector3 q = c;
        q.setMax(lo);
        q.setMin(hi);
        return (q - c).length2() <= r * r;
    }
    }
}

struct AabbCollect : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        candidates.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*> candidates;
};

} // namespace

std::optional<RayHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction,
                                            float maxDistance, std::uint32_t layerMask,
                                            TriggerQuery triggers) const {
    float len = glm::length(direction);
    if (!(len > 1e-8f) || !std::isfinite(len) || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y) || !std::isfinite(origin.z)) {
        log("physics: ray cast needs a finite origin and a non-zero direction");
        return std::nullopt;
    }
    if (!(maxDistance > 0.0f)) {
        return std::nullopt;
    }
    float reach = std::min(maxDistance, kLongestRay);
    Vec3 dir = direction / len;
    btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    RayCallback cb(from, to, layerMask, triggers);
    impl_->world->rayTest(from, to, cb);
    if (!cb.hasHit()) {
        return std::nullopt;
    }
    RayHit hit;
    Body* b = Impl::bodyOf(cb.m_collisionObject);
    hit.body = impl_->idOf(*b);
    hit.user = b->user;
    hit.point = fromBt(cb.m_hitPointWorld);
    Vec3 n = fromBt(cb.m_hitNormalWorld);
    float nl = glm::length(n);
    n = nl > 0 ? n / nl : -dir;
    if (glm::dot(n, dir) > 0) {
        n = -n;
    }
    hit.normal = n;
    hit.distance = cb.m_closestHitFraction * reach;
    return hit;
}

void PhysicsWorld::overlapSphere(const Vec3& center, float radius, std::vector<BodyId>& out,
                                 std::uint32_t layerMask, TriggerQuery triggers) const {
    out.clear();
    if (!(radius >= 0.0f) || !std::isfinite(radius) || !std::isfinite(center.x) ||
        !std::isfinite(center.y) || !std::isfinite(center.z)) {
        log("physics: sphere overlap needs a finite centre and radius");
        return;
    }
    thread_local AabbCollect collect;
    collect.candidates.clear();
    btVector3 c = toBt(center), e(radius, radius, radius);
    impl_->broadphase->aabbTest(c - e, c + e, collect);
    for (const btCollisionObject* o : collect.candidates) {
        const Body* b = Impl::bodyOf(o);
        if (queryable(b, layerMask, triggers) &&
            shapeWithin(o->getCollisionShape(), o->getWorldTransform(), c, radius)) {
            out.push_back(impl_->idOf(*b));
        }
    }
    std::sort(out.begin(), out.end(),
              [](const BodyId& a, const BodyId& b) { return a.index < b.index; });
}

std::vector<BodyId> PhysicsWorld::overlapSphere(const Vec3& center, float radius,
                                                std::uint32_t layerMask,
                                                TriggerQuery triggers) const {
    std::vector<BodyId> out;
    overlapSphere(center, radius, out, layerMask, triggers);
    return out;
}

Ray viewportPointToRay(const RayCamera& camera, const Vec2& viewport) {
    float t = std::tan(glm::radians(camera.fovY) * 0.5f);
    float x = (viewport.x * 2.0f - 1.0f) * t * camera.aspect;
    float y = (viewport.y * 2.0f - 1.0f) * t;
    Quat q = glm::normalize(camera.rotation);
    Vec3 forward = q * kForward, right = q * kRight, up = q * kUp;
    Vec3 dir = glm::normalize(forward + right * x + up * y);
    // Start on the near plane, as a picking ray through the rendered image does.
    float along = camera.nearPlane / std::max(1e-6f, glm::dot(dir, forward));
    return Ray{camera.position + dir * along, dir};
}

Ray screenPointToRay(const RayCamera& camera, const Vec2& screen, const Vec2& screenSize) {
    if (!(screenSize.x > 0.0f) || !(screenSize.y > 0.0f)) {
        log("physics: screen ray needs a positive screen size");
        return Ray{camera.position, glm::normalize(camera.rotation) * kForward};
    }
    return viewportPointToRay(camera,
                              Vec2(screen.x / screenSize.x, 1.0f - screen.y / screenSize.y));
}

} // namespace engine
