#include "engine/core/log.h"
#include "engine/physics/bullet_world.h"

#include <algorithm>
#include <cmath>

// Collide-and-slide for character movers: a handful of capsule sweeps per move (slide along
// walls, a step-up attempt when blocked, a downward pass that lands, snaps and slides down
// slopes too steep to stand on).

namespace engine {

namespace {

constexpr float kTiny = 1e-5f;
constexpr int kSlideIterations = 3;

struct Sweep {
    bool hit = false;
    float fraction = 1.0f;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
    const btCollisionObject* object = nullptr;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const PhysicsWorld::Impl& impl, const Body& self, const Body* skip,
                  const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), impl_(impl), self_(self), skip_(skip),
          dir_((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Body* b = PhysicsWorld::Impl::bodyOf(o);
        return b && b != &self_ && b != skip_ && b->inWorld && !b->trigger &&
               impl_.layers.collides(self_.layer, b->layer) && !impl_.ignored(self_, *b);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool worldNormal) override {
        btVector3 n = worldNormal ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                        r.m_hitNormalLocal;
        // Surfaces we touch but move along or away from do not stop us.
        if (n.dot(dir_) >= -1e-4f) {
            return m_closestHitFraction;
        }
        return ClosestConvexResultCallback::addSingleResult(r, worldNormal);
    }

    const PhysicsWorld::Impl& impl_;
    const Body& self_;
    const Body* skip_;
    btVector3 dir_;
};

struct Solver {
    PhysicsWorld::Impl& impl;
    Body& body;
    MoverData& m;
    std::uint32_t flags = kMoveNone;
    Sweep groundHit;
    btVector3 groundPos{0, 0, 0};

    float halfSegment() const { return std::max(0.0f, 0.5f * m.height - m.radius); }
    bool walkable(const btVector3& n) const {
        return n.y() >= std::cos(glm::radians(m.slopeLimit)) - 1e-4f;
    }

    Sweep sweep(const btVector3& from, const btVector3& delta, const Body* skip = nullptr) const {
        Sweep s;
        if (delta.length2() < kTiny * kTiny) {
            return s;
        }
        btTransform a(btQuaternion::getIdentity(), from),
            b(btQuaternion::getIdentity(), from + delta);
        SweepCallback cb(impl, body, skip, from, from + delta);
        auto* shape = static_cast<btConvexShape*>(body.object->getCollisionShape());
        impl.world->convexSweepTest(shape, a, b, cb, 0.0f);
        if (cb.hasHit()) {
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
        float reach = length + m.skinWidth;
        s = sweep(from, dir * reach, skip);
        if (!s.hit) {
            return length;
        }
        return std::clamp(s.fraction * reach - m.skinWidth, 0.0f, length);
    }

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
        float drop = travel(ahead, btVector3(0, -1, 0), rise + m.skinWidth, down);
        if (down.hit) {
            float feet = pos.y() - 0.5f * m.height;
            if (down.point.y() - feet > m.stepOffset + m.skinWidth) {
                return false;
            }
            // The sweep's normal at an edge is rounded; read the surface itself under the contact.
            btVector3 probe = down.point + dir * 0.01f + btVector3(0, 0.05f, 0);
            btCollisionWorld::ClosestRayResultCallback ray(probe, probe - btVector3(0, 0.1f, 0));
            impl.world->rayTest(probe, probe - btVector3(0, 0.1f, 0), ray);
            btVector3 n = ray.hasHit() ? ray.m_hitNormalWorld.safeNormalize() : down.normal;
            if (!walkable(n)) {
                return false;
            }
        }
        pos = ahead - btVector3(0, drop, 0);
        return true;
    }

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
                if (n.length2() < 1e-8f) {
                    return;
                }
                n.normalize();
            }
            left -= n * left.dot(n);
            if (left.dot(motion) <= 0.0f) {
                return;
            }
            remaining = left;
        }
    }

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
        float left = down - moved;
        if (!walkable(s.normal) && left > kTiny) {
            // Standing on a slope too steep: what is left of the fall slides down it.
            btVector3 slide = dir * left;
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
    Solver solver{impl, body, m, kMoveNone, Sweep{}, btVector3(0, 0, 0)};
    btVector3 start = body.object->getWorldTransform().getOrigin();
    btVector3 pos = start;
    if (!body.inWorld) {
        // A switched-off mover moves freely, as a transform would.
        pos += toBt(motionV);
    } else {
        Body* ground = impl.get(st.ground);
        if (wasGrounded && ground && ground->inWorld && ground->type != BodyType::Static) {
            btTransform now = ground->object->getWorldTransform();
            btVector3 carry = now * (m.groundPose.inverse() * pos) - pos;
            float len = carry.length();
            if (len > kTiny) {
                Sweep s;
                pos += carry / len * solver.travel(pos, carry / len, len, s, ground);
            }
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
        float snap = wasGrounded && motion.y() <= 0.0f ? m.stepOffset : 0.0f;
        solver.vertical(pos, down, snap);
    }
    btTransform pose = body.object->getWorldTransform();
    pose.setOrigin(pos);
    body.object->setWorldTransform(pose);
    body.previous = body.current = pose;
    if (body.inWorld) {
        impl.world->updateSingleAabb(body.object.get());
    }
    st.flags = solver.flags;
    st.ground = {};
    st.groundNormal = Vec3(0, 1, 0);
    if (solver.groundHit.hit && (st.flags & kMoveBelow)) {
        Body* g = PhysicsWorld::Impl::bodyOf(solver.groundHit.object);
        st.ground = impl.idOf(*g);
        st.groundNormal = fromBt(solver.groundHit.normal);
        m.groundPose = g->object->getWorldTransform();
    }
    st.velocity = dt > 0.0f ? fromBt(pos - start) / dt : Vec3(0.0f);
    return st.flags;
}

} // namespace engine
