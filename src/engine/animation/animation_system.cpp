#include "engine/animation/animation_system.h"

#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AnimationSystem::attach(World& world) {
    world.addSystem(this);
    world.services().provide<AnimationSystem>(this);
}

void AnimationSystem::detach(World& world) {
    world.removeSystem(this);
    if (world.services().get<AnimationSystem>() == this) {
        world.services().remove<AnimationSystem>();
    }
}

int AnimationSystem::stride(float distanceSquared) {
    constexpr float kNear = 35.0f, kFar = 70.0f;
    return distanceSquared < kNear * kNear ? 1 : distanceSquared < kFar * kFar ? 2 : 4;
}

bool AnimationSystem::inView(const Vec3& away, const ViewCone& cone) {
    // Within this of the viewer, or of the cone's edge, counts as seen: the size of the largest
    // animals and the shadows they throw, and a turn of the camera within one frame.
    constexpr float kMargin = 6.0f, kTurn = 0.2f;
    const float distance = glm::length(away);
    if (distance <= kMargin) {
        return true;
    }
    const float off = std::acos(std::clamp(glm::dot(away, cone.forward) / distance, -1.0f, 1.0f));
    return off <= cone.halfAngle + kTurn + std::asin(kMargin / distance);
}

bool AnimationSystem::due(const GameObject& object, std::size_t index, float gathered,
                          float dt) const {
    if (!viewer_) {
        return true;
    }
    const Vec3 away = object.transform().position() - *viewer_;
    const bool seen = !cone_ || inView(away, *cone_);
    const auto n = static_cast<std::uint64_t>(seen ? stride(glm::dot(away, away)) : kUnseenStride);
    // One just come into view has gathered more than its stride's worth: it catches up now.
    const bool overdue = seen && gathered > (static_cast<float>(n) + 0.5f) * dt;
    return overdue || (frame_ + index) % n == 0;
}

void AnimationSystem::afterUpdate(World& world, float dt) {
    ++frame_;
    std::size_t index = 0;
    for (Animation* a : world.findObjectsOfType<Animation>()) {
        a->gather(dt);
        if (due(a->gameObject(), index++, a->gathered(), dt)) {
            a->tick(a->takeGathered());
        }
    }
    for (Animator* a : world.findObjectsOfType<Animator>()) {
        a->gather(dt);
        if (due(a->gameObject(), index++, a->gathered(), dt)) {
            a->tick(a->takeGathered());
        }
    }
}

} // namespace engine
