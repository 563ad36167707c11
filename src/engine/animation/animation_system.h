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
    // Where the player looks, as a cone from the viewer: `forward` (unit) and the angle from it
    // to the corners of the picture. Objects well outside it are moved on every kUnseenStride
    // frames; one coming into it is stepped that frame, by all the time it gathered.
    struct ViewCone {
        Vec3 forward{0.0f, 0.0f, -1.0f};
        float halfAngle = 0.8f; // radians
    };
    void setViewCone(std::optional<ViewCone> cone) { cone_ = cone; }
    // Frames between two steps of an object at this squared distance from the viewer.
    static int stride(float distanceSquared);
    static constexpr int kUnseenStride = 8;
    // Whether an object at `away` from the viewer may show in the picture (or its shadow may).
    static bool inView(const Vec3& away, const ViewCone& cone);

private:
    // True when `object` (the index-th animated one), with `gathered` seconds not yet stepped,
    // is stepped this frame, the frame being `dt` long.
    bool due(const GameObject& object, std::size_t index, float gathered, float dt) const;

    std::optional<Vec3> viewer_;
    std::optional<ViewCone> cone_;
    std::uint64_t frame_ = 0;
};

} // namespace engine
