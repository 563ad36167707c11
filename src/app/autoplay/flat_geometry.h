#pragma once

#include "engine/core/math.h"

namespace autoplay {

// Distance over the ground, heights left out: how far a walk is, seen from above.
inline float flatDistance(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

} // namespace autoplay
