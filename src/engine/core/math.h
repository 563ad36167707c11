#pragma once

#define GLM_FORCE_RADIANS
#ifndef GLM_ENABLE_EXPERIMENTAL
#define GLM_ENABLE_EXPERIMENTAL
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Axis convention: +Y up, +Z forward, +X right; lengths in metres, angles in degrees at the API.
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last), as editors show
// them.
Quat eulerDegrees(const Vec3& degrees);
Vec3 toEulerDegrees(const Quat& q);
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation that looks along `forward` with `up` as close to up as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);

float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance);
float lerp(float a, float b, float t);
float clamp01(float v);
// Shortest signed difference between two angles in degrees, in (-180, 180].
float deltaAngle(float current, float target);
float moveTowardsAngle(float current, float target, float maxDelta);
float lerpAngle(float a, float b, float t);
// Unsigned angle between two vectors in degrees.
float angleBetween(const Vec3& a, const Vec3& b);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float distance(const Vec3& a, const Vec3& b);

} // namespace engine
