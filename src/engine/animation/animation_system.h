#pragma once

#include "engine/core/math.h"
#include "engine/core/system.h"

#include <cstdint>
#include <optional>

namespace engine {

class GameObject;

// Moves every shown, enabled Animation and Animator on by the frame's game time and writes their
// poses, after the frame's updates and timed sequences and before lateUpdate (so the follow
// camera sees this frame's pose). attach() also provides it as a service.
class AnimationSystem : public System {
public:
    SystemPlace place() const override { return SystemPlace::Animation; }
    void attach(World& world);
    void detach(World& world);
    void afterUpdate(World& world, float dt) override;

    // Where the player looks from. With one set, animals far from it are moved on every few
    // frames by the time gathered since (each on its own frame of the cycle, so the work
    // spreads): their poses are where they would be, only updated less often.
    void setViewer(std::optional<Vec3> eye) { viewer_ = eye; }
    // Frames between two steps of an object at this squared distance from the viewer.
    static int stride(float distanceSquared);

private:
    // True when `object` (the index-th animated one) is stepped this frame.
    bool due(const GameObject& object, std::size_t index) const;

    std::optional<Vec3> viewer_;
    std::uint64_t frame_ = 0;
};

} // namespace engine
