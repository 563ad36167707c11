/*
 * Rotation, angle and stepping helpers over glm. Angles go in and out in degrees and become
 * radians only for the trigonometry. The turning and blending of plain angles builds on
 * deltaAngle, which picks the shorter way round, and the stepping functions stop at the target as
 * long as the step is not negative.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Applied to a vector, z turns first, then x, then y; toEulerDegrees takes the rotation apart in
// this same order.
Quat eulerDegrees(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    return angleAxis(d.y, kUp) * glm::angleAxis(r.x, kRight) * glm::angleAxis(r.z, kForward);
}

Vec3 toEulerDegrees(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Inverse of Y * X * Z.
    const float sinX = std::clamp(2.0f * (q.w * q.x - q.y * q.z), -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y;
    float z;
    // With x near 90 or -90 degrees, y and z turn about the same axis, so z is set to 0 and y
    // takes the whole turn.
    if (std::abs(sinX) > 0.9999f) {
        y = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        z = 0.0f;
    } else {
        y = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        z = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    Vec3 deg = glm::degrees(Vec3{x, y, z});
    for (int i = 0; i < 3; ++i) {
        if (deg[i] < 0.0f) {
            deg[i] += 360.0f;
        }
    }
    return deg;
}

Quat angleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& up) {
    if (glm::length(forwardIn) < 1e-6f) {
        return Quat{1, 0, 0, 0};
    }
    const Vec3 f = glm::normalize(forwardIn);
    Vec3 r = glm::cross(up, f);
    // An up that is zero or parallel to forward gives no right vector, so another axis stands in
    // for it.
    if (glm::length(r) < 1e-6f) {
        r = glm::cross(std::abs(f.z) < 0.9f ? kForward : kRight, f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    // The columns are where x, y and z end up, so the rotation carries z onto f.
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    // The tiny-length test keeps equal points from dividing by zero when maxDistance is negative.
    if (len <= maxDistance || len < 1e-9f) {
        return target;
    }
    return current + d / len * maxDistance;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The result lies in (-180, 180]: from 350 to 10, fmod gives -340 and adding 360 makes 20.
float deltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d <= -180.0f) {
        d += 360.0f;
    }
    return d;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    const float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) {
        return target;
    }
    // The result is not wrapped: 350 towards 10 by 15 gives 365.
    return moveTowards(current, current + d, maxDelta);
}

float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

float angleBetween(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a);
    const float lb = glm::length(b);
    if (la < 1e-9f || lb < 1e-9f) {
        return 0.0f;
    }
    // Rounding can push the cosine just past 1, where acos would give NaN.
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float d = glm::degrees(glm::angle(glm::normalize(glm::inverse(from) * to)));
    if (d < 1e-4f) {
        return to;
    }
    // With 90 degrees between the two and 30 allowed, this goes a third of the way.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / d));
}

float distance(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}

} // namespace engine
