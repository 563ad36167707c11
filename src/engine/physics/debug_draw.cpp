/*
 * Collects the outlines of the physics bodies as coloured lines. For the length of one call a sink
 * takes the place of Bullet's debug drawer, and the live bodies in range are walked shape by
 * shape: compounds split into their children, concave shapes into triangles, and the rest go to
 * Bullet's own drawing, which ends up in the same sink. A positive radius leaves out bodies and
 * triangles away from the centre.
 */
#include "engine/physics/bullet_world.h"

namespace engine {

namespace {

const Vec3 kStaticColour{0.3f, 0.9f, 0.3f};
const Vec3 kKinematicColour{0.9f, 0.6f, 0.2f};
const Vec3 kDynamicColour{0.9f, 0.9f, 0.2f};
const Vec3 kTriggerColour{0.9f, 0.2f, 0.9f};
const Vec3 kMoverColour{0.2f, 0.6f, 1.0f};

struct LineSink : btIDebugDraw {
    explicit LineSink(std::vector<DebugLine>& out) : out_(out) {}
    void drawLine(const btVector3& a, const btVector3& b, const btVector3&) override {
        // Bullet's own colour is ignored; the line takes the colour set for the body being drawn.
        out_.push_back({fromBt(a), fromBt(b), colour});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                          const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { mode_ = mode; }
    int getDebugMode() const override { return mode_; }

    std::vector<DebugLine>& out_;
    Vec3 colour{1.0f};
    int mode_ = DBG_DrawWireframe;
};

struct TriangleLines : btTriangleCallback {
    TriangleLines(LineSink& sink, const btTransform& xf) : sink_(sink), xf_(xf) {}
    void processTriangle(btVector3* t, int, int) override {
        // Bullet hands triangles over in the shape's space; lines are wanted in world space.
        btVector3 a = xf_ * t[0], b = xf_ * t[1], c = xf_ * t[2];
        sink_.drawLine(a, b, {});
        sink_.drawLine(b, c, {});
        sink_.drawLine(c, a, {});
    }
    LineSink& sink_;
    btTransform xf_;
};

void drawShape(LineSink& sink, btCollisionWorld& world, const btCollisionShape* shape,
               const btTransform& xf, const btVector3& lo, const btVector3& hi, bool limited) {
    if (shape->isCompound()) {
        const auto* c = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < c->getNumChildShapes(); ++i) {
            drawShape(sink, world, c->getChildShape(i), xf * c->getChildTransform(i), lo, hi,
                      limited);
        }
        return;
    }
    if (shape->isConcave()) {
        btVector3 llo, lhi;
        if (limited) {
            // Bounds of the region in the shape's own space.
            btTransform inv = xf.inverse();
            btVector3 c = inv * ((lo + hi) * 0.5f);
            btVector3 e = (hi - lo) * 0.5f;
            // Half the box's diagonal covers it however the shape is turned, at the cost of a few
            // triangles too many: a radius of 10 gives about 17.3 on each side.
            float r = e.length();
            llo = c - btVector3(r, r, r);
            lhi = c + btVector3(r, r, r);
        } else {
            llo = btVector3(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
            lhi = -llo;
        }
        TriangleLines lines(sink, xf);
        static_cast<const btConcaveShape*>(shape)->processAllTriangles(&lines, llo, lhi);
        return;
    }
    world.debugDrawObject(xf, shape, btVector3(1, 1, 1));
}

} // namespace

void PhysicsWorld::debugLines(std::vector<DebugLine>& out, const Vec3& center, float radius) const {
    LineSink sink(out);
    btCollisionWorld& world = *impl_->world;
    btIDebugDraw* previous = world.getDebugDrawer();
    world.setDebugDrawer(&sink);
    // Zero or a negative radius means no limit, and lo and hi then go unused.
    bool limited = radius > 0.0f;
    btVector3 c = toBt(center), e(radius, radius, radius);
    btVector3 lo = c - e, hi = c + e;
    for (const Body& b : impl_->bodies) {
        if (!b.alive || !b.inWorld) {
            continue;
        }
        const btCollisionObject& o = *b.object;
        if (limited) {
            // A coarse test on bounds: a convex shape that passes is drawn whole, a concave one is
            // cut down again by triangle.
            btVector3 olo, ohi;
            o.getCollisionShape()->getAabb(o.getWorldTransform(), olo, ohi);
            if (!TestAabbAgainstAabb2(olo, ohi, lo, hi)) {
                continue;
            }
        }
        // The first match wins, so a trigger shows as one whatever its type, and a mover before
        // its body type is looked at.
        sink.colour = b.trigger                       ? kTriggerColour
                      : b.mover                       ? kMoverColour
                      : b.type == BodyType::Dynamic   ? kDynamicColour
                      : b.type == BodyType::Kinematic ? kKinematicColour
                                                      : kStaticColour;
        drawShape(sink, world, o.getCollisionShape(), o.getWorldTransform(), lo, hi, limited);
    }
    // The sink lives on this stack frame, so Bullet must not keep pointing at it.
    world.setDebugDrawer(previous);
}

} // namespace engine
