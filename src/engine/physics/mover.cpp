/*
 * Moves a capsule through the world in stages. moveMover first gathers what the move could reach,
 * then carries the mover with the ground it stood on, rises, goes sideways and last goes down, and
 * finally writes the pose, broadphase bounds and state back. The stages go through Solver::travel
 * and sweep, which test the gathered bodies alone, so the gathered box has to cover all of them.
 * Flags and hits pile up on the way; the ground found last is kept with its pose for the next
 * call's carry.
 */
#include "engine/core/log.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/capsule_sweep.h"

#include <algorithm>
#include <array>
#include <cmath>

// Collide-and-slide for character movers: a handful of capsule sweeps per move (slide along
// walls, a step-up attempt when blocked, a downward pass that lands, snaps and slides down
// slopes too steep to stand on).

namespace engine {

namespace {

constexpr float kTiny = 1e-5f;
// Enough for one wall, a second in the corner and a last slide; motion left after the third pass
// is dropped.
constexpr int kSlideIterations = 3;

struct Sweep {
    bool hit = false;
    // Of the delta given to sweep, which travel makes longer than the wanted movement by the skin.
    float fraction = 1.0f;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
    const btCollisionObject* object = nullptr;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    // The two ends must differ, as the direction is normalised; sweep turns away tiny movements
    // before this.
    SweepCallback(const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), dir_((to - from).normalized()) {}

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool worldNormal) override {
        btVector3 n = worldNormal ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                        r.m_hitNormalLocal;
        // Surfaces we touch but move along or away from do not stop us.
        if (n.dot(dir_) >= -1e-4f) {
            // Handing back the best fraction so far drops this contact and lets the cast go on
            // looking.
            return m_closestHitFraction;
        }
        return ClosestConvexResultCallback::addSingleResult(r, worldNormal);
    }

    btVector3 dir_;
};

// A terrain or mesh triangle near the mover, in world space.
struct NearTriangle {
    Vec3 a, b, c;
    Vec3 lo, hi;
    const Body* body;
    Vec3 normal;
};

// What one move can touch, gathered once per move from the broadphase: convex bodies are swept
// with Bullet, terrain and mesh triangles with the closed-form capsule sweep.
// An upright capsule near the mover (another mover, a standing capsule collider), swept against
// in closed form rather than by Bullet's general convex cast.
struct UprightCapsule {
    const Body* body;
    Vec3 centre;
    float halfSegment;
    float radius;
};

// A box standing upright (turned about the vertical only), swept against in closed form too.
struct UprightBox {
    const Body* body;
    Vec3 centre;
    Quat turn;
    Vec3 half;
};

// capsules and boxes run parallel to convex: entry i of all three is about the same body, so they
// must be filled together.
struct Nearby {
    std::vector<const Body*> convex;
    std::vector<NearTriangle> triangles;
    std::vector<UprightCapsule> capsules; // one per convex body; body null for other shapes
    std::vector<UprightBox> boxes;        // one per convex body; body null for other shapes
};

// Column 1 of the basis is the box's up axis, whose y is the cosine of its tilt; the tolerance
// allows about 0.08 degrees. A box that leans more, or is upside down, gets a null body and goes
// to Bullet's cast.
UprightBox uprightBox(const Body& b) {
    const btCollisionObject& o = *b.object;
    const btCollisionShape* shape = o.getCollisionShape();
    const btTransform& xf = o.getWorldTransform();
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE ||
        xf.getBasis().getColumn(1).y() < 1.0f - 1e-6f) {
        return {nullptr, Vec3(0.0f), Quat(1, 0, 0, 0), Vec3(0.0f)};
    }
    return {&b, fromBt(xf.getOrigin()), fromBt(xf.getRotation()),
            fromBt(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin())};
}

// Wants the capsule's own long axis to be y and the body not to tilt. Bullet's half height leaves
// out the round ends, which is the core half length the closed form takes.
UprightCapsule uprightCapsule(const Body& b) {
    const btCollisionObject& o = *b.object;
    const btCollisionShape* shape = o.getCollisionShape();
    if (shape->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) {
        return {nullptr, Vec3(0.0f), 0.0f, 0.0f};
    }
    const auto* capsule = static_cast<const btCapsuleShape*>(shape);
    const btTransform& xf = o.getWorldTransform();
    if (capsule->getUpAxis() != 1 || xf.getBasis().getColumn(1).y() < 1.0f - 1e-6f) {
        return {nullptr, Vec3(0.0f), 0.0f, 0.0f};
    }
    return {&b, fromBt(xf.getOrigin()), capsule->getHalfHeight(), capsule->getRadius()};
}

// Capsules on one axis have no contact normal of their own; Bullet settles those.
bool coaxial(const UprightCapsule& c, const Vec3& from, const Vec3& to) {
    auto offAxis = [&](const Vec3& p) {
        const float x = p.x - c.centre.x, z = p.z - c.centre.z;
        return x * x + z * z > 1e-8f;
    };
    return !offAxis(from) || !offAxis(to);
}

// Turns triangles to world space and works out bounds and normal once, as the several sweeps of a
// move reuse them.
struct TriangleCollect : btTriangleCallback {
    TriangleCollect(const btTransform& xf, const Body* body, std::vector<NearTriangle>& out)
        : xf_(xf), body_(body), out_(out) {}
    void processTriangle(btVector3* t, int, int) override {
        NearTriangle n;
        n.a = fromBt(xf_ * t[0]);
        n.b = fromBt(xf_ * t[1]);
        n.c = fromBt(xf_ * t[2]);
        n.lo = glm::min(n.a, glm::min(n.b, n.c));
        n.hi = glm::max(n.a, glm::max(n.b, n.c));
        n.body = body_;
        n.normal = triangleNormal(n.a, n.b, n.c);
        out_.push_back(n);
    }
    btTransform xf_;
    const Body* body_;
    std::vector<NearTriangle>& out_;
};

// A height field's triangles within a body-space box, read straight from its grid: each cell is
// cut along its (1,0)-(0,1) diagonal, as Bullet's shape is.
void gridTriangles(const HeightGrid& g, const btTransform& xf, const Vec3& lo, const Vec3& hi,
                   const Body* body, std::vector<NearTriangle>& out) {
    const float inv = 1.0f / g.cellSize;
    // Cell x lies between columns x and x + 1, so the last cell is width - 2. With cells of 2, a
    // box from 3 to 7.5 covers cells 1 to 3, cut to 2 on a grid of width 4. A box off the grid
    // leaves the first index above the last, and the loops do nothing.
    const int x0 = std::max(0, static_cast<int>(std::floor(lo.x * inv)));
    const int z0 = std::max(0, static_cast<int>(std::floor(lo.z * inv)));
    const int x1 = std::min(g.width - 2, static_cast<int>(std::floor(hi.x * inv)));
    const int z1 = std::min(g.depth - 2, static_cast<int>(std::floor(hi.z * inv)));
    const Quat q = fromBt(xf.getRotation());
    const Vec3 t = fromBt(xf.getOrigin());
    const bool turned = std::abs(std::abs(q.w) - 1.0f) > 1e-7f;
    auto world = [&](int x, int z) {
        Vec3 p(static_cast<float>(x) * g.cellSize, g.at(x, z), static_cast<float>(z) * g.cellSize);
        return (turned ? q * p : p) + t;
    };
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            float h00 = g.at(x, z), h10 = g.at(x + 1, z), h01 = g.at(x, z + 1),
                  h11 = g.at(x + 1, z + 1);
            // The four corners bound both triangles, so a cell wholly above or below the box
            // cannot matter.
            if (std::max({h00, h10, h01, h11}) < lo.y || std::min({h00, h10, h01, h11}) > hi.y) {
                continue;
            }
            Vec3 p00 = world(x, z), p10 = world(x + 1, z), p01 = world(x, z + 1),
                 p11 = world(x + 1, z + 1);
            for (const auto& [a, b, c] : {std::array{p00, p10, p01}, std::array{p10, p11, p01}}) {
                NearTriangle n{a,
                               b,
                               c,
                               glm::min(a, glm::min(b, c)),
                               glm::max(a, glm::max(b, c)),
                               body,
                               triangleNormal(a, b, c)};
                out.push_back(n);
            }
        }
    }
}

// Filters out the mover itself, triggers, layers that do not collide and ignored pairs, so the
// sweeps need no such tests. Concave bodies are broken into world-space triangles; the others are
// listed with their closed form where they have one.
void gather(const PhysicsWorld::Impl& impl, const Body& self, const btVector3& lo,
            const btVector3& hi, Nearby& out) {
    out.convex.clear();
    out.triangles.clear();
    out.capsules.clear();
    out.boxes.clear();
    thread_local std::vector<const Body*> concave;
    concave.clear();
    impl.nearby(fromBt(lo), fromBt(hi), [&](const Body& b) {
        if (&b == &self || !b.inWorld || b.trigger || !impl.layers.collides(self.layer, b.layer) ||
            impl.ignored(self, b)) {
            return;
        }
        using K = ShapeDesc::Kind;
        bool isConcave = b.desc.kind == K::HeightField || b.desc.kind == K::Mesh;
        if (isConcave) {
            concave.push_back(&b);
        } else {
            out.convex.push_back(&b);
            out.capsules.push_back(uprightCapsule(b));
            out.boxes.push_back(uprightBox(b));
        }
    });
    for (const Body* b : concave) {
        const btCollisionObject& o = *b->object;
        const btTransform& xf = o.getWorldTransform();
        // The query box in the body's own space.
        btTransform inv = xf.inverse();
        btVector3 centre = inv * ((lo + hi) * 0.5f);
        btVector3 half = (hi - lo) * 0.5f;
        const btMatrix3x3& basis = inv.getBasis();
        // The absolute rows give the smallest body-space box around the turned query box: half (1,
        // 1, 3) seen from a body turned a quarter about y becomes (3, 1, 1).
        btVector3 extent(basis[0].absolute().dot(half), basis[1].absolute().dot(half),
                         basis[2].absolute().dot(half));
        if (b->desc.kind == ShapeDesc::Kind::HeightField && b->desc.grid) {
            gridTriangles(*b->desc.grid, xf, fromBt(centre - extent), fromBt(centre + extent), b,
                          out.triangles);
            continue;
        }
        const btCollisionShape* shape = o.getCollisionShape();
        if (!shape->isConcave()) {
            continue;
        }
        TriangleCollect triangles(xf, b, out.triangles);
        static_cast<const btConcaveShape*>(shape)->processAllTriangles(&triangles, centre - extent,
                                                                       centre + extent);
    }
}

bool boxesOverlap(const Vec3& alo, const Vec3& ahi, const Vec3& blo, const Vec3& bhi) {
    return alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y && alo.z <= bhi.z &&
           blo.z <= ahi.z;
}

struct Solver {
    PhysicsWorld::Impl& impl;
    Body& body;
    MoverData& m;
    const Nearby& nearby;
    std::uint32_t flags = kMoveNone;
    Sweep groundHit;
    btVector3 groundPos{0, 0, 0};

    // The straight part of the capsule: height 2 and radius 0.5 leave 0.5, while a height under
    // twice the radius gives 0, a sphere.
    float halfSegment() const { return std::max(0.0f, 0.5f * m.height - m.radius); }
    // A normal's y is the cosine of the slope: at a limit of 45 degrees it must reach 0.707, so 30
    // degrees (0.866) passes and 60 (0.5) does not. The margin admits a slope right at the limit.
    bool walkable(const btVector3& n) const {
        return n.y() >= std::cos(glm::radians(m.slopeLimit)) - 1e-4f;
    }

    // Finds the earliest touch along delta. Bodies without a closed form go through Bullet at
    // once; boxes, capsules and triangles follow, each able to win only by coming before the best
    // so far.
    Sweep sweep(const btVector3& from, const btVector3& delta, const Body* skip = nullptr) const {
        Sweep s;
        if (delta.length2() < kTiny * kTiny) {
            return s;
        }
        const float h = halfSegment();
        const Vec3 start = fromBt(from), end = fromBt(from + delta);
        const Vec3 reach(m.radius, h + m.radius, m.radius);
        const Vec3 lo = glm::min(start, end) - reach, hi = glm::max(start, end) + reach;
        btTransform a(btQuaternion::getIdentity(), from),
            b(btQuaternion::getIdentity(), from + delta);
        SweepCallback cb(from, from + delta);
        auto* shape = static_cast<btConvexShape*>(body.object->getCollisionShape());
        thread_local std::vector<const UprightCapsule*> capsules;
        capsules.clear();
        thread_local std::vector<const UprightBox*> boxes;
        boxes.clear();
        for (std::size_t i = 0; i < nearby.convex.size(); ++i) {
            const Body* other = nearby.convex[i];
            if (other == skip) {
                continue;
            }
            const btBroadphaseProxy* proxy = other->object->getBroadphaseHandle();
            if (!boxesOverlap(lo, hi, fromBt(proxy->m_aabbMin), fromBt(proxy->m_aabbMax))) {
                continue;
            }
            if (const UprightCapsule& c = nearby.capsules[i]; c.body && !coaxial(c, start, end)) {
                capsules.push_back(&c);
                continue;
            }
            if (const UprightBox& box = nearby.boxes[i]; box.body) {
                boxes.push_back(&box);
                continue;
            }
            btCollisionObject* o = other->object.get();
            btCollisionWorld::objectQuerySingle(shape, a, b, o, o->getCollisionShape(),
                                                o->getWorldTransform(), cb, 0.0f);
        }
        CapsuleSweepHit hit;
        // Bullet's best becomes the time to beat, so touched stays null unless a closed form comes
        // earlier.
        hit.t = cb.hasHit() ? cb.m_closestHitFraction : 1.0f;
        const Body* touched = nullptr;
        const Vec3 motion = fromBt(delta);
        for (const UprightBox* box : boxes) {
            const auto got =
                sweepCapsuleBox(start, h, m.radius, motion, box->centre, box->turn, box->half, hit);
            if (!got) {
                // Starting with its centre inside the box: Bullet's cast settles that.
                btCollisionObject* o = box->body->object.get();
                btCollisionWorld::objectQuerySingle(shape, a, b, o, o->getCollisionShape(),
                                                    o->getWorldTransform(), cb, 0.0f);
                // cb may still hold an older, later hit, so it takes over only when it beats
                // hit.t; clearing touched makes the result below come from cb.
                if (cb.hasHit() && cb.m_closestHitFraction < hit.t) {
                    hit.t = cb.m_closestHitFraction;
                    touched = nullptr;
                }
            } else if (*got) {
                touched = box->body;
            }
        }
        for (const UprightCapsule* c : capsules) {
            if (sweepCapsuleCapsule(start, h, m.radius, motion, c->centre, c->halfSegment,
                                    c->radius, hit)) {
                touched = c->body;
            }
        }
        // The cheap tests go first. A true result means earlier than all before it, so the last
        // body put in touched is the earliest.
        for (const NearTriangle& t : nearby.triangles) {
            if (t.body != skip && boxesOverlap(lo, hi, t.lo, t.hi) &&
                sweepCapsuleTriangle(start, h, m.radius, motion, t.a, t.b, t.c, t.normal, hit)) {
                touched = t.body;
            }
        }
        if (touched) {
            s.hit = true;
            s.fraction = hit.t;
            s.normal = toBt(hit.normal);
            s.point = toBt(hit.point);
            s.object = touched->object.get();
        } else if (cb.hasHit()) {
            s.hit = true;
            s.fraction = cb.m_closestHitFraction;
            s.normal = cb.m_hitNormalWorld.safeNormalize();
            s.point = cb.m_hitPointWorld;
            s.object = cb.m_hitCollisionObject;
        }
        return s;
    }

    // Sweeps `length` along unit `dir` keeping the skin gap; returns the distance travelled.
    float travel(const btVector3& from, const btVector3& dir, float length, Sweep& s,
                 const Body* skip = nullptr) const {
        // Looks ahead by the skin as well, then gives it back: length 1 with skin 0.02 sweeps
        // 1.02, and a touch at half of that allows 0.51 - 0.02 = 0.49. Starting inside the skin
        // would give a negative distance; the clamp makes it 0, so the mover is not pushed back.
        float reach = length + m.skinWidth;
        s = sweep(from, dir * reach, skip);
        if (!s.hit) {
            return length;
        }
        return std::clamp(s.fraction * reach - m.skinWidth, 0.0f, length);
    }

    // The contact's height relative to centre picks the flag: with a core half length of 0.5, a
    // contact 0.9 under the middle is below and one 0.2 under it is at the sides.
    void record(const Sweep& s, const btVector3& centre, const btVector3& dir, float length) {
        if (!s.hit) {
            return;
        }
        float rel = s.point.y() - centre.y();
        float band = halfSegment();
        if (rel < -band + kTiny) {
            flags |= kMoveBelow;
        } else if (rel > band - kTiny) {
            flags |= kMoveAbove;
        } else {
            flags |= kMoveSides;
        }
        Body* other = PhysicsWorld::Impl::bodyOf(s.object);
        auto& hits = m.state.hits;
        BodyId id = impl.idOf(*other);
        // One entry per body and move, holding its first contact; later ones still add their flag.
        bool seen =
            std::any_of(hits.begin(), hits.end(), [&](const MoveHit& h) { return h.body == id; });
        if (!seen) {
            hits.push_back(
                {id, other->user, fromBt(s.point), fromBt(s.normal), fromBt(dir), length});
        }
    }

    // Lift, go forward, come back down; accepted only when landing on walkable ground no
    // higher than the step offset above the feet.
    bool tryStep(btVector3& pos, const btVector3& dir, float length) {
        Sweep up;
        float rise = travel(pos, btVector3(0, 1, 0), m.stepOffset, up);
        if (rise <= kTiny) {
            return false;
        }
        btVector3 lifted = pos + btVector3(0, rise, 0);
        Sweep fwd;
        float advance = travel(lifted, dir, length, fwd);
        if (advance <= 1e-4f) {
            return false;
        }
        btVector3 ahead = lifted + dir * advance;
        Sweep down;
        // Goes down by what was actually risen, which a low ceiling may have cut short, plus the
        // skin. Without a hit the checks below are passed over and the rest of the fall is left to
        // vertical.
        float drop = travel(ahead, btVector3(0, -1, 0), rise + m.skinWidth, down);
        if (down.hit) {
            // With height 2 and the middle at 1 the feet are at 0; a step offset of 0.3 and skin
            // of 0.02 then refuse a contact at 0.35.
            float feet = pos.y() - 0.5f * m.height;
            if (down.point.y() - feet > m.stepOffset + m.skinWidth) {
                return false;
            }
            // The sweep's normal at an edge is rounded; read the surface itself under the contact.
            btVector3 probe = down.point + dir * 0.01f + btVector3(0, 0.05f, 0);
            // Runs from 0.05 above the contact to 0.05 below it, 0.01 further on in the direction
            // of the step.
            btCollisionWorld::ClosestRayResultCallback ray(probe, probe - btVector3(0, 0.1f, 0));
            impl.world->rayTest(probe, probe - btVector3(0, 0.1f, 0), ray);
            btVector3 n = ray.hasHit() ? ray.m_hitNormalWorld.safeNormalize() : down.normal;
            if (!walkable(n)) {
                return false;
            }
        }
        // pos is written only here, so a refused step leaves it as it was.
        pos = ahead - btVector3(0, drop, 0);
        return true;
    }

    // Goes as far as it can, takes off the part of the motion that points into the surface and
    // tries again with the rest.
    void horizontal(btVector3& pos, const btVector3& motion, bool mayStep) {
        btVector3 remaining = motion;
        bool stepped = false;
        for (int i = 0; i < kSlideIterations; ++i) {
            float len = remaining.length();
            if (len <= kTiny) {
                return;
            }
            btVector3 dir = remaining / len;
            Sweep s;
            float moved = travel(pos, dir, len, s);
            if (!s.hit) {
                pos += dir * moved;
                return;
            }
            btVector3 centre = pos + dir * (s.fraction * (len + m.skinWidth));
            record(s, centre, dir, len);
            // One attempt per move. A step that succeeds ends this pass, even if it covered less
            // than len.
            if (!walkable(s.normal) && mayStep && !stepped && m.stepOffset > 0.0f) {
                stepped = true;
                btVector3 trial = pos;
                if (tryStep(trial, dir, len)) {
                    pos = trial;
                    return;
                }
            }
            pos += dir * moved;
            btVector3 left = dir * (len - moved);
            btVector3 n = s.normal;
            if (!walkable(n)) {
                // Too steep to climb: slide along it sideways only.
                n.setY(0);
                // Nothing sideways to slide along, as under a flat ceiling: the normal points
                // straight down and cannot be normalised once flattened.
                if (n.length2() < 1e-8f) {
                    return;
                }
                n.normalize();
            }
            // Takes out the part along the normal: (1, 0, 0) against a wall with normal (-0.71, 0,
            // 0.71) leaves (0.5, 0, 0.5), and against a walkable slope of 30 degrees it leaves
            // (0.75, 0.43, 0), which climbs.
            left -= n * left.dot(n);
            // Sliding square to or against the wanted motion would make the mover creep or shake
            // in a corner.
            if (left.dot(motion) <= 0.0f) {
                return;
            }
            remaining = left;
        }
    }

    // Looks for ground over the fall plus snap. With down 0.1 and snap 0.3, ground allowing 0.25
    // is landed on; with nothing in reach only the 0.1 is fallen.
    void vertical(btVector3& pos, float down, float snap) {
        float reach = down + snap;
        if (reach <= kTiny) {
            return;
        }
        btVector3 dir(0, -1, 0);
        Sweep s;
        float moved = travel(pos, dir, reach, s);
        if (!s.hit) {
            pos.setY(pos.y() - down);
            return;
        }
        pos.setY(pos.y() - moved);
        record(s, pos, dir, reach);
        groundHit = s;
        groundPos = pos;
        // Negative when the snap covered more than the fall; nothing is then left to slide.
        float left = down - moved;
        if (!walkable(s.normal) && left > kTiny) {
            // Standing on a slope too steep: what is left of the fall slides down it.
            btVector3 slide = dir * left;
            // A fall of 1 onto a 60 degree slope keeps (0.43, -0.75, 0), a length of 0.87.
            slide -= s.normal * slide.dot(s.normal);
            float len = slide.length();
            if (len > kTiny) {
                Sweep t;
                float went = travel(pos, slide / len, len, t);
                pos += slide / len * went;
                if (t.hit) {
                    record(t, pos, slide / len, len);
                }
            }
        }
    }
};

} // namespace

std::uint32_t moveMover(PhysicsWorld::Impl& impl, Body& body, const Vec3& motionIn, float dt) {
    MoverData& m = *body.moverData;
    MoverState& st = m.state;
    Vec3 motionV = motionIn;
    if (!std::isfinite(motionV.x) || !std::isfinite(motionV.y) || !std::isfinite(motionV.z)) {
        log("physics: ignoring a non-finite mover motion");
        motionV = Vec3(0.0f);
    }
    bool wasGrounded = (st.flags & kMoveBelow) != 0;
    st.hits.clear();
    thread_local Nearby nearby;
    Solver solver{impl, body, m, nearby, kMoveNone, Sweep{}, btVector3(0, 0, 0)};
    btVector3 start = body.object->getWorldTransform().getOrigin();
    btVector3 pos = start;
    if (!body.inWorld) {
        // A switched-off mover moves freely, as a transform would.
        pos += toBt(motionV);
    } else {
        Body* ground = impl.get(st.ground);
        btVector3 carry(0, 0, 0);
        if (wasGrounded && ground && ground->inWorld && ground->type != BodyType::Static) {
            btTransform now = ground->object->getWorldTransform();
            // Takes the mover into the ground's space as it was after the last move and out again
            // through its pose now, so a platform's turning counts as well. One that slid 0.2
            // along x gives (0.2, 0, 0).
            carry = now * (m.groundPose.inverse() * pos) - pos;
        }
        // Everything this move can reach: carry, the motion, a step up or down, a slide.
        float fall = std::max(0.0f, -motionV.y);
        float slack = carry.length() + 2.0f * m.skinWidth + 0.05f;
        // The fall counts sideways too, as a steep slope can turn it. Radius 0.5, motion (0.3,
        // -0.1, 0.4), skin 0.02 and no carry give 0.5 + 0.5 + 0.1 + 0.09 = 1.19.
        float across = m.radius + std::hypot(motionV.x, motionV.z) + fall + slack;
        float above =
            solver.halfSegment() + m.radius + std::max(0.0f, motionV.y) + m.stepOffset + slack;
        float below = solver.halfSegment() + m.radius + fall + m.stepOffset + slack;
        gather(impl, body, pos - btVector3(across, below, across),
               pos + btVector3(across, above, across), nearby);
        float carried = carry.length();
        if (carried > kTiny) {
            Sweep s;
            // The ground itself is skipped, or it could block the very movement it causes.
            pos += carry / carried * solver.travel(pos, carry / carried, carried, s, ground);
        }
        btVector3 motion = toBt(motionV);
        if (motion.y() > 0.0f) {
            Sweep s;
            float up = solver.travel(pos, btVector3(0, 1, 0), motion.y(), s);
            pos.setY(pos.y() + up);
            solver.record(s, pos, btVector3(0, 1, 0), motion.y());
        }
        solver.horizontal(pos, btVector3(motion.x(), 0, motion.z()), motion.y() <= 0.0f);
        float down = std::max(0.0f, -motion.y());
        // Snapping keeps a walking mover on stairs and slopes going down; a jump must not be
        // pulled back.
        float snap = wasGrounded && motion.y() <= 0.0f ? m.stepOffset : 0.0f;
        solver.vertical(pos, down, snap);
    }
    btTransform pose = body.object->getWorldTransform();
    pose.setOrigin(pos);
    body.object->setWorldTransform(pose);
    if (!body.interpolate) {
        body.previous = body.current = pose;
    }
    if (body.inWorld) {
        // Setting the transform does not refresh the broadphase bounds, which the sweeps of other
        // movers test against.
        impl.world->updateSingleAabb(body.object.get());
        impl.syncBounds(body);
    }
    st.flags = solver.flags;
    st.ground = {};
    st.groundNormal = Vec3(0, 1, 0);
    // Stored for the next call's carry, and only when the downward pass itself found something.
    if (solver.groundHit.hit && (st.flags & kMoveBelow)) {
        Body* g = PhysicsWorld::Impl::bodyOf(solver.groundHit.object);
        st.ground = impl.idOf(*g);
        st.groundNormal = fromBt(solver.groundHit.normal);
        m.groundPose = g->object->getWorldTransform();
    }
    // From the distance really covered, carry included, so a mover held by a wall reads as
    // standing still.
    st.velocity = dt > 0.0f ? fromBt(pos - start) / dt : Vec3(0.0f);
    return st.flags;
}

} // namespace engine
