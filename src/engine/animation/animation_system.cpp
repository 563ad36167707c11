#include "engine/animation/animation_system.h"

#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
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

void AnimationSystem::afterUpdate(World& world, float dt) {
    for (Animation* a : world.findObjectsOfType<Animation>()) {
        a->tick(dt);
    }
    for (Animator* a : world.findObjectsOfType<Animator>()) {
        a->tick(dt);
    }
}

} // namespace engine
