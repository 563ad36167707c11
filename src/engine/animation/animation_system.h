#pragma once

#include "engine/core/system.h"

namespace engine {

// Moves every shown, enabled Animation and Animator on by the frame's game time and writes their
// poses, after the frame's updates and timed sequences and before lateUpdate (so the follow
// camera sees this frame's pose). attach() also provides it as a service.
class AnimationSystem : public System {
public:
    SystemPlace place() const override { return SystemPlace::Animation; }
    void attach(World& world);
    void detach(World& world);
    void afterUpdate(World& world, float dt) override;
};

} // namespace engine
