#pragma once

#include "engine/core/handle.h"
#include "engine/core/system.h"
#include "engine/physics/physics_world.h"

#include <memory>
#include <vector>

namespace engine {

class Collider;
class World;

// Runs the physics of a World: one Bullet step per fixed step (no substeps), transforms synced
// both ways, then trigger enter/exit delivered to both objects' components. Reached from game
// code as world.services().get<PhysicsWorld>() (queries) or get<PhysicsSystem>().
class PhysicsSystem : public System {
public:
    SystemPlace place() const override { return SystemPlace::Physics; }
    explicit PhysicsSystem(const PhysicsSettings& settings = {});
    ~PhysicsSystem() override;

    // Provides PhysicsWorld and PhysicsSystem to the world's services and joins its frame.
    void attach(World& world);
    void detach(World& world);

    PhysicsWorld& physics() { return *physics_; }
    // Colliders keep this; it expires with the system.
    std::weak_ptr<PhysicsWorld> weak() const { return physics_; }

    void fixedStep(World& world, float dt) override;
    // Dynamic bodies (and movers asked to) are drawn between their last two steps, so motion is
    // smooth whatever the frame rate; done before lateUpdate so a following camera sees the same
    // pose.
    void afterUpdate(World& world, float dt) override;
    // A replaced scene's layer table and gravity do not outlive it: a scene without a physics
    // block gets every layer colliding with every other, its layer names and normal gravity.
    void sceneUnloading(World& world) override;
    void sceneLoaded(World& world) override;
    // The scene file's physics block is being applied: it replaces the defaults.
    void sectionApplied();

    // How far the frame is between the last fixed step and the next (0..1), for drawing
    // dynamic bodies at interpolated poses.
    static float interpolationAlpha(const World& world);

    // Colliders whose transforms are kept in step; the collider components add themselves.
    void add(Collider& collider);
    void remove(Collider& collider);
    void deliver(World& world, const std::vector<TriggerEvent>& events);

private:
    std::shared_ptr<PhysicsWorld> physics_;
    std::vector<Handle<Collider>> colliders_;
    PhysicsSettings settings_;
    bool resetPending_ = false;
};

} // namespace engine
