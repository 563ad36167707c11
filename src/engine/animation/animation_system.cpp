#include "engine/animation/animation_system.h"

#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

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

bool AnimationSystem::due(const GameObject& object, std::size_t index) const {
    if (!viewer_) {
        return true;
    }
    const Vec3 away = object.transform().position() - *viewer_;
    const auto n = static_cast<std::uint64_t>(stride(glm::dot(away, away)));
    return (frame_ + index) % n == 0;
}

void AnimationSystem::afterUpdate(World& world, float dt) {
    ++frame_;
    std::size_t index = 0;
    for (Animation* a : world.findObjectsOfType<Animation>()) {
        a->gather(dt);
        if (due(a->gameObject(), index++)) {
            a->tick(a->takeGathered());
        }
    }
    for (Animator* a : world.findObjectsOfType<Animator>()) {
        a->gather(dt);
        if (due(a->gameObject(), index++)) {
            a->tick(a->takeGathered());
        }
    }
}

} // namespace engine
