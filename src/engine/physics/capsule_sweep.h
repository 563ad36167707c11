#pragma once

// Internal to the physics module: the character mover's sweep against single triangles of
// terrain and mesh colliders, exact and far cheaper than a general convex cast per triangle.

#include "engine/core/math.h"

#include <optional>

namespace engine {

struct CapsuleSweepHit {
    float t = 1.0f;    // fraction of the motion at first touch
    Vec3 normal{0.0f}; // from the triangle towards the capsule
    Vec3 point{0.0f};  // on the triangle
};

// An upright capsule (centre, half length of its core segment, radius) moved by `motion` against
// the triangle a-b-c. True when the capsule touches it while moving into it, with the earliest
// such touch in [0, 1] written to `hit` if it comes before `hit.t`. A capsule already touching
// counts at t = 0 unless it moves along or away from the triangle.
bool sweepCapsuleTriangle(const Vec3& centre, float halfSegment, float radius, const Vec3& motion,
                          const Vec3& a, const Vec3& b, const Vec3& c, CapsuleSweepHit& hit);
// The same with the triangle's unit normal worked out beforehand (zero for a degenerate one), for
// triangles swept against many times.
bool sweepCapsuleTriangle(const Vec3& centre, float halfSegment, float radius, const Vec3& motion,
                          const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal,
                          CapsuleSweepHit& hit);
// An upright capsule moved by `motion` against another upright capsule standing still (centre,
// half segment, radius), with the same rules as the triangle sweep. Capsules whose cores share an
// axis have no defined contact normal: callers leave those to Bullet.
bool sweepCapsuleCapsule(const Vec3& centre, float halfSegment, float radius, const Vec3& motion,
                         const Vec3& otherCentre, float otherHalfSegment, float otherRadius,
                         CapsuleSweepHit& hit);
// An upright capsule moved by `motion` against a box standing upright (turned about the vertical
// only): `turn` and `boxCentre` place it, `half` are its half extents. True and `hit` as for the
// triangle sweep; nothing when the capsule's centre starts inside the box, which Bullet settles.
std::optional<bool> sweepCapsuleBox(const Vec3& centre, float halfSegment, float radius,
                                    const Vec3& motion, const Vec3& boxCentre, const Quat& turn,
                                    const Vec3& half, CapsuleSweepHit& hit);
// Unit normal of a-b-c, or zero when it has no area.
Vec3 triangleNormal(const Vec3& a, const Vec3& b, const Vec3& c);

} // namespace engine
