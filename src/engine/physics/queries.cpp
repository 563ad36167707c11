/*
 * Answers ray casts and sphere overlaps against the physics world, and builds the rays used for
 * picking. A ray cast takes one of two routes: short rays visit the bodies the query grid finds
 * near them, long ones go through Bullet plus a pass over the terrains. Closed-form and terrain
 * hits shrink one shared distance while Bullet's hits collect in a callback, and the nearer of the
 * two becomes the result. Sphere overlaps gather nearby bodies and then measure the distance to
 * each shape. The layer and trigger filter is the same for both kinds of query.
 */
#include "engine/core/log.h"
#include "engine/physics/bullet_world.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// Caps the segment handed to the tests, so that an infinite maxDistance still gives a finite end
// point.
constexpr float kLongestRay = 1.0e5f;

// The mask has one bit per layer: a body on layer 3 passes when bit 3 (value 8) is set. The shift
// needs a layer below 32. A null body is simply not queryable.
bool queryable(const Body* b, std::uint32_t mask, TriggerQuery triggers) {
    return b && b->inWorld && ((mask >> b->layer) & 1u) &&
           (triggers == TriggerQuery::Collide || !b->trigger);
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask, TriggerQuery t)
        : ClosestRayResultCallback(from, to), mask_(mask), triggers_(t) {}
    // Terrain is ray cast on its own grid, which stays exact over long rays.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Body* b = PhysicsWorld::Impl::bodyOf(o);
        return queryable(b, mask_, triggers_) && !(b->desc.kind == ShapeDesc::Kind::HeightField);
    }
    std::uint32_t mask_;
    TriggerQuery triggers_;
};

// Finds which feature of the triangle is nearest by testing corners and edges before the face; the
// d values are projections of p, relative to a corner, onto the edges ab and ac. For a = (0,0,0),
// b = (1,0,0), c = (0,1,0) and p = (0.25,0.25,1), the early tests fail, va, vb and vc come to 0.5,
// 0.25 and 0.25, and the result is (0.25,0.25,0).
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
    // vc is the unscaled weight of corner c; when it is not positive, p projects onto or beyond
    // edge ab. With the same triangle and p = (0.25,-1,0), d1 = 0.25 and d3 = -0.75, so the answer
    // lies 0.25 / 1 of the way from a to b.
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
    // d4 - d3 and d5 - d6 are the projections of p onto edge bc, measured from b and from c. Their
    // sum is the squared edge length, which makes the quotient a fraction from b to c.
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Bullet passes triangles one at a time and this callback has no way to stop it, so once hit is
// set the remaining calls skip the distance work. Distances are compared squared, and touching
// counts as a hit.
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

// The box of half size r around the centre only limits which triangles are visited; the callback
// then makes the exact test. Centre and box are both in the shape's local space.
bool concaveWithin(const btConcaveShape& shape, const btVector3& local, float r) {
    SphereTriangles cb(local, r);
    btVector3 e(r, r, r);
    shape.processAllTriangles(&cb, local - e, local + e);
    return cb.hit;
}

// The shape's local space is centred on the terrain, while grid coordinates start at a corner:
// with halfWidth 50, local x = -50 becomes gx = 0. Heights are shifted likewise by midHeight, so a
// grid height of 12 with midHeight 10 is a local surface at 2.
bool terrainWithin(const btHeightfieldTerrainShape& field, const btVector3& local, float r) {
    const auto* info = static_cast<const TerrainInfo*>(field.getUserPointer());
    if (info) {
        const HeightGrid& g = *info->grid;
        float gx = local.x() + info->halfWidth;
        float gz = local.z() + info->halfDepth;
        float bottom = local.y() - r;
        // Above the highest local height nothing can touch, which spares both the sample and the
        // triangle walk.
        if (bottom > info->halfRange) {
            return false;
        }
        bool over = gx >= 0 && gz >= 0 && gx <= 2 * info->halfWidth && gz <= 2 * info->halfDepth;
        // Solid below the surface: a sphere reaching under it at its centre overlaps.
        if (over && bottom <= g.sample(gx, gz) - info->midHeight) {
            return true;
        }
    }
    // The height test looks only straight below the centre. The triangles catch a slope rising
    // beside the sphere, and a sphere outside the footprint that reaches over the edge.
    return concaveWithin(field, local, r);
}

// Moves the centre into the shape's space, where the closest point is easy to find. The radius
// needs no conversion, because the transform only rotates and translates.
bool shapeWithin(const btCollisionShape* shape, const btTransform& xf, const btVector3& c,
                 float r) {
    btVector3 local = xf.invXform(c);
    switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        // Bullet stores box extents reduced by the collision margin, so the margin is added back
        // to get the real faces. Clamping the centre gives the closest point, or the centre itself
        // when inside, so the interior counts as solid: half extent 1, centre at x = 3 and r = 2
        // just touch.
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
        // This is half the core segment, without the caps: a capsule 2 high with radius 0.5 has
        // 0.5 here. The distance to that segment is compared with the two radii added together.
        float half = cap->getHalfHeight();
        btVector3 q(0, std::clamp(local.y(), -half, half), 0);
        float s = cap->getRadius() + r;
        return (q - local).length2() <= s * s;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
        const auto* comp = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < comp->getNumChildShapes(); ++i) {
            // Child transforms are relative to the compound, so they are chained onto xf while c
            // stays in world space. One overlapping child is enough.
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
        // Other shapes are approximated by their world bounds; setMax followed by setMin clamps
        // the centre into that box.
        btVector3 lo, hi;
        shape->getAabb(xf, lo, hi);
        btVector3 q = c;
        q.setMax(lo);
        q.setMin(hi);
        return (q - c).length2() <= r * r;
    }
    }
}

// Ray against a terrain's own grid, cell by cell along the ray: the first cell with a hit holds
// the nearest one. `t` is in ray units (the direction is unit length); true when a hit nearer
// than `t` was found.
bool terrainRay(const Body& body, const Vec3& origin, const Vec3& dir, float& t, Vec3& normal) {
    const HeightGrid& g = *body.desc.grid;
    const btTransform& xf = body.object->getWorldTransform();
    // In the body's space the grid starts at the origin and heights are used as stored, unlike the
    // centred space terrainWithin works in. The direction is only rotated, with the transpose as
    // the inverse rotation, so it stays unit length and t means the same distance in both spaces.
    const Vec3 o = fromBt(xf.invXform(toBt(origin)));
    const Vec3 d = fromBt(xf.getBasis().transpose() * toBt(dir));
    const float c = g.cellSize;
    const float sizeX = c * static_cast<float>(g.width - 1),
                sizeZ = c * static_cast<float>(g.depth - 1);
    // Clip to the grid's footprint.
    float t0 = 0.0f, t1 = t;
    for (int axis : {0, 2}) {
        float size = axis == 0 ? sizeX : sizeZ;
        // A ray parallel to these two sides never crosses them, so only its position matters, and
        // the division below is avoided.
        if (std::abs(d[axis]) < 1e-9f) {
            if (o[axis] < 0.0f || o[axis] > size) {
                return false;
            }
            continue;
        }
        float a = (0.0f - o[axis]) / d[axis], b = (size - o[axis]) / d[axis];
        // Entering takes the later of the two axes, leaving the earlier: for size 100, o = -10 and
        // d = 1 the ray is over the grid between 10 and 110.
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
    }
    if (t0 > t1) {
        return false;
    }
    const Vec3 p0 = o + d * t0;
    // A grid of width samples has width - 1 cells. Entering exactly on the far edge of a 5-sample
    // grid gives index 4, which the clamp brings back to 3, the last cell with samples on both
    // sides.
    int ix = std::clamp(static_cast<int>(std::floor(p0.x / c)), 0, g.width - 2);
    int iz = std::clamp(static_cast<int>(std::floor(p0.z / c)), 0, g.depth - 2);
    const int sx = d.x > 0 ? 1 : -1, sz = d.z > 0 ? 1 : -1;
    // Ray distance to the next cell side, measured from o rather than from the entry point so it
    // compares directly with t1. With c = 2, i = 3 and o = 1, a ray along +axis crosses the side
    // at 8 after 7. An axis the ray doesn't move along gets a distance that is never reached
    // first.
    auto boundary = [&](int i, int s, float oo, float dd) {
        if (std::abs(dd) < 1e-9f) {
            return 1e30f;
        }
        float edge = static_cast<float>(s > 0 ? i + 1 : i) * c;
        return (edge - oo) / dd;
    };
    float nextX = boundary(ix, sx, o.x, d.x), nextZ = boundary(iz, sz, o.z, d.z);
    const float stepX = std::abs(d.x) < 1e-9f ? 1e30f : c / std::abs(d.x);
    const float stepZ = std::abs(d.z) < 1e-9f ? 1e30f : c / std::abs(d.z);
    float enter = t0;
    while (enter <= t1 && ix >= 0 && iz >= 0 && ix <= g.width - 2 && iz <= g.depth - 2) {
        float exit = std::min({nextX, nextZ, t1});
        float h00 = g.at(ix, iz), h10 = g.at(ix + 1, iz), h01 = g.at(ix, iz + 1),
              h11 = g.at(ix + 1, iz + 1);
        float y0 = o.y + d.y * enter, y1 = o.y + d.y * exit;
        // Skips the triangle tests when the ray's height span inside this cell lies wholly above
        // or below its four corners.
        if (std::min(y0, y1) <= std::max({h00, h10, h01, h11}) &&
            std::max(y0, y1) >= std::min({h00, h10, h01, h11})) {
            float x0 = static_cast<float>(ix) * c, z0 = static_cast<float>(iz) * c;
            Vec3 p00(x0, h00, z0), p10(x0 + c, h10, z0), p01(x0, h01, z0 + c),
                p11(x0 + c, h11, z0 + c);
            bool found = false;
            // The cell is split along the p10-p01 diagonal, and both halves are tried because t
            // shrinks with each hit and so keeps the nearer one.
            for (const auto& tri : {std::array{p00, p10, p01}, std::array{p10, p11, p01}}) {
                // Moller-Trumbore, both faces.
                Vec3 e1 = tri[1] - tri[0], e2 = tri[2] - tri[0];
                Vec3 pv = glm::cross(d, e2);
                float det = glm::dot(e1, pv);
                if (std::abs(det) < 1e-12f) {
                    continue;
                }
                float inv = 1.0f / det;
                // Taken from the ray's origin, not the cell entry, so that `at` is a distance
                // along the whole ray.
                Vec3 tv = o - tri[0];
                float u = glm::dot(tv, pv) * inv;
                if (u < 0.0f || u > 1.0f) {
                    continue;
                }
                Vec3 qv = glm::cross(tv, e1);
                float v = glm::dot(d, qv) * inv;
                if (v < 0.0f || u + v > 1.0f) {
                    continue;
                }
                float at = glm::dot(e2, qv) * inv;
                if (at >= 0.0f && at <= t) {
                    t = at;
                    normal = glm::normalize(glm::cross(e1, e2));
                    found = true;
                }
            }
            if (found) {
                normal = fromBt(xf.getBasis() * toBt(normal));
                return true;
            }
        }
        // Crosses whichever side comes first and moves one axis at a time. Through an exact corner
        // the Z step goes first, and the X step follows at the same distance.
        if (nextX < nextZ) {
            ix += sx;
            enter = nextX;
            nextX += stepX;
        } else {
            iz += sz;
            enter = nextZ;
            nextZ += stepZ;
        }
    }
    return false;
}

// Closed-form rays against the primitive shapes, in the shape's own space with a unit direction;
// like Bullet's own ray test, a ray that starts inside a solid does not hit it.
bool raySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float& t, Vec3& n) {
    Vec3 m = o - c;
    // Solves |m + d * t| = r; a unit d makes the leading coefficient 1. From z = -5 along +z at a
    // unit sphere in the origin, b = -5 and cc = 24, so disc = 1 and the near hit is at 5 - 1 = 4.
    float b = glm::dot(m, d), cc = glm::dot(m, m) - r * r;
    if (cc <= 0.0f) {
        return false;
    }
    float disc = b * b - cc;
    if (disc < 0.0f) {
        return false;
    }
    float at = -b - std::sqrt(disc);
    if (at < 0.0f || at > t) {
        return false;
    }
    t = at;
    n = (m + d * at) / r;
    return true;
}

bool rayCapsule(const Vec3& o, const Vec3& d, float half, float r, float& t, Vec3& n) {
    // Inside: within r of the core segment.
    Vec3 q(0.0f, std::clamp(o.y, -half, half), 0.0f);
    // The end spheres can't catch this on their own: from the middle of a capsule with half 1 and
    // r 0.5, a ray straight up would meet the underside of the upper sphere at 0.5 and report a
    // hit inside the solid.
    if (glm::dot(o - q, o - q) <= r * r) {
        return false;
    }
    bool hit = false;
    float a = d.x * d.x + d.z * d.z;
    // A ray along the axis can't meet the side, and dividing by a would fail; the caps alone
    // decide.
    if (a > 1e-12f) {
        float b = o.x * d.x + o.z * d.z, c = o.x * o.x + o.z * o.z - r * r;
        float disc = b * b - a * c;
        if (disc >= 0.0f) {
            float at = (-b - std::sqrt(disc)) / a;
            float y = o.y + d.y * at;
            // The quadratic describes an endless cylinder, so hits beyond the core segment's ends
            // are left to the caps.
            if (at >= 0.0f && at <= t && y >= -half && y <= half) {
                t = at;
                n = Vec3(o.x + d.x * at, 0.0f, o.z + d.z * at) / r;
                hit = true;
            }
        }
    }
    for (float end : {-half, half}) {
        // Whole spheres will do for the caps: the parts buried in the cylinder lie farther along
        // the ray than the side hit, and t already rejects them.
        hit |= raySphere(o, d, Vec3(0.0f, end, 0.0f), r, t, n);
    }
    return hit;
}

bool rayBox(const Vec3& o, const Vec3& d, const Vec3& he, float& t, Vec3& n) {
    if (std::abs(o.x) <= he.x && std::abs(o.y) <= he.y && std::abs(o.z) <= he.z) {
        return false;
    }
    // Narrows [t0, t1] by one pair of faces at a time and remembers the axis that raised t0 last,
    // as that is the face the ray enters by. With half extent 1, a ray from x = -3 along +x gets t
    // = 2 and normal -x.
    float t0 = 0.0f, t1 = t;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -he[i] || o[i] > he[i]) {
                return false;
            }
            continue;
        }
        float a = (-he[i] - o[i]) / d[i], b = (he[i] - o[i]) / d[i];
        if (a > b) {
            std::swap(a, b);
        }
        if (a > t0) {
            t0 = a;
            axis = i;
        }
        t1 = std::min(t1, b);
        if (t0 > t1) {
            return false;
        }
    }
    if (axis < 0) {
        return false;
    }
    t = t0;
    n = Vec3(0.0f);
    n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    return true;
}

// The primitive shapes straight; false with `handled` unset for anything else.
bool rayPrimitive(const btCollisionObject& o, const Vec3& origin, const Vec3& dir, float& t,
                  Vec3& normal, bool& handled) {
    const btCollisionShape* shape = o.getCollisionShape();
    int type = shape->getShapeType();
    // Lets the caller tell a miss from a shape that wasn't tested here, which still needs Bullet's
    // test.
    handled = type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE ||
              type == BOX_SHAPE_PROXYTYPE;
    if (!handled) {
        return false;
    }
    const btTransform& xf = o.getWorldTransform();
    const Vec3 lo = fromBt(xf.invXform(toBt(origin)));
    const Vec3 ld = fromBt(xf.getBasis().transpose() * toBt(dir));
    Vec3 n(0.0f);
    bool hit = false;
    if (type == SPHERE_SHAPE_PROXYTYPE) {
        hit = raySphere(lo, ld, Vec3(0.0f), static_cast<const btSphereShape*>(shape)->getRadius(),
                        t, n);
    } else if (type == CAPSULE_SHAPE_PROXYTYPE) {
        const auto* cap = static_cast<const btCapsuleShape*>(shape);
        hit = cap->getUpAxis() == 1 &&
              rayCapsule(lo, ld, cap->getHalfHeight(), cap->getRadius(), t, n);
    } else {
        hit =
            rayBox(lo, ld,
                   fromBt(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin()), t, n);
    }
    if (hit) {
        normal = fromBt(xf.getBasis() * toBt(n));
    }
    return hit;
}

// A zero direction component makes inv infinite, which still works: outside the slab both
// distances are infinite with the same sign and the interval comes out empty.
bool rayMeetsBox(const Vec3& o, const Vec3& inv, float length, const Vec3& lo, const Vec3& hi) {
    float t0 = 0.0f, t1 = length;
    for (int i = 0; i < 3; ++i) {
        float a = (lo[i] - o[i]) * inv[i], b = (hi[i] - o[i]) * inv[i];
        if (std::isnan(a) || std::isnan(b)) {
            continue; // parallel and on a slab face
        }
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
    }
    return t0 <= t1;
}

} // namespace

std::optional<RayHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction,
                                            float maxDistance, std::uint32_t layerMask,
                                            TriggerQuery triggers) const {
    float len = glm::length(direction);
    // Written as a negated comparison so that a NaN length is refused along with zero.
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
    Vec3 end = origin + dir * reach;
    btVector3 from = toBt(origin), to = toBt(end);
    RayCallback cb(from, to, layerMask, triggers);
    Vec3 lo = glm::min(origin, end), hi = glm::max(origin, end);
    // Hits found here rather than by Bullet: terrain and primitive shapes.
    const Body* closest = nullptr;
    // Starts at the full reach. The terrain and primitive tests accept only hits within it and
    // lower it, so bodies may come in any order.
    float closestT = reach;
    Vec3 closestNormal(0.0f);
    // Decided by the ray's span in X and Z alone: with 8 m cells, a ray from x = 0 to 127 covers
    // cells 0 to 15 and is short, while one reaching 128 is not.
    if (QueryGrid::small(lo, hi)) {
        // Short rays: the few bodies near the ray, each tested alone.
        const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        const Vec3 inv = 1.0f / dir;
        impl_->grid.query(lo, hi, [&](std::uint32_t id) {
            const Body& body = impl_->bodies[id];
            if (!queryable(&body, layerMask, triggers)) {
                return;
            }
            const btBroadphaseProxy* proxy = body.object->getBroadphaseHandle();
            // The grid matches bodies against the ray's bounding box, which is mostly empty space
            // for a diagonal ray; this tests the ray itself before the costlier shape tests.
            if (!rayMeetsBox(origin, inv, reach, fromBt(proxy->m_aabbMin),
                             fromBt(proxy->m_aabbMax))) {
                return;
            }
            if (body.desc.kind == ShapeDesc::Kind::HeightField && body.desc.grid) {
                if (terrainRay(body, origin, dir, closestT, closestNormal)) {
                    closest = &body;
                }
                return;
            }
            bool handled = false;
            if (rayPrimitive(*body.object, origin, dir, closestT, closestNormal, handled)) {
                closest = &body;
            }
            if (!handled) {
                btCollisionObject* o = body.object.get();
                // Filtering was done by queryable above. The one callback is shared by these
                // bodies and keeps the closest fraction among them.
                btCollisionWorld::rayTestSingle(a, b, o, o->getCollisionShape(),
                                                o->getWorldTransform(), cb);
            }
        });
    } else {
        impl_->world->rayTest(from, to, cb);
        // The callback turns height fields away, so they are tested here on their own grids.
        for (std::uint32_t id : impl_->terrains) {
            const Body& body = impl_->bodies[id];
            if (queryable(&body, layerMask, triggers) && body.desc.grid &&
                terrainRay(body, origin, dir, closestT, closestNormal)) {
                closest = &body;
            }
        }
    }
    RayHit hit;
    Vec3 n;
    // Bullet reports a fraction of the segment, so it is scaled to a distance first: 0.25 of a 40
    // m reach is 10 m.
    if (closest && (!cb.hasHit() || closestT < cb.m_closestHitFraction * reach)) {
        hit.body = impl_->idOf(*closest);
        hit.user = closest->user;
        hit.point = origin + dir * closestT;
        hit.distance = closestT;
        n = closestNormal;
    } else if (cb.hasHit()) {
        Body* b = Impl::bodyOf(cb.m_collisionObject);
        hit.body = impl_->idOf(*b);
        hit.user = b->user;
        hit.point = fromBt(cb.m_hitPointWorld);
        hit.distance = cb.m_closestHitFraction * reach;
        n = fromBt(cb.m_hitNormalWorld);
    } else {
        return std::nullopt;
    }
    float nl = glm::length(n);
    n = nl > 0 ? n / nl : -dir;
    // Makes the normal face back along the ray. Terrain needs this, as its triangles' cross
    // products point down and a ray from above would otherwise get a normal into the ground.
    if (glm::dot(n, dir) > 0) {
        n = -n;
    }
    hit.normal = n;
    return hit;
}

void PhysicsWorld::overlapSphere(const Vec3& center, float radius, std::vector<BodyId>& out,
                                 std::uint32_t layerMask, TriggerQuery triggers) const {
    // Cleared before the input is checked, so a refused query leaves an empty list rather than old
    // results. Radius zero is allowed and tests a single point.
    out.clear();
    if (!(radius >= 0.0f) || !std::isfinite(radius) || !std::isfinite(center.x) ||
        !std::isfinite(center.y) || !std::isfinite(center.z)) {
        log("physics: sphere overlap needs a finite centre and radius");
        return;
    }
    btVector3 c = toBt(center);
    const Vec3 e(radius);
    impl_->nearby(center - e, center + e, [&](const Body& b) {
        const btCollisionObject& o = *b.object;
        if (queryable(&b, layerMask, triggers) &&
            shapeWithin(o.getCollisionShape(), o.getWorldTransform(), c, radius)) {
            out.push_back(impl_->idOf(b));
        }
    });
    // Orders the result by body index, so it doesn't depend on the order in which nearby bodies
    // were visited.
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
    // Half the height of the view at distance 1. With a 90 degree fovY this is 1, so at aspect 2
    // the viewport point (1, 0.5) gives x = 2, y = 0.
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
