#pragma once

#include "engine/core/math.h"
#include "engine/physics/layers.h"
#include "engine/physics/shapes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

// A body in a PhysicsWorld; stays comparable after removal but no longer valid().
struct BodyId {
    std::uint32_t index = 0; // 0 is never a body
    std::uint32_t generation = 0;

    explicit operator bool() const { return index != 0; }
    friend bool operator==(const BodyId&, const BodyId&) = default;
};

enum class BodyType { Static, Kinematic, Dynamic };
enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };
enum class TriggerQuery { Ignore, Collide };

struct BodyDesc {
    ShapeDesc shape;
    BodyType type = BodyType::Static;
    float mass = 1.0f;
    bool trigger = false;
    int layer = 0;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float friction = 0.5f;
    float restitution = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    bool useGravity = true;
    void* user = nullptr; // handed back in events and queries (the owning collider)
};

// A capsule moved by game code rather than by forces; `position` is the capsule's centre.
struct MoverDesc {
    float radius = 0.5f;
    float height = 2.0f;
    float slopeLimit = 45.0f; // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;
    int layer = 0;
    Vec3 position{0.0f};
    // Drawn between its last two fixed steps, for movers moved once per fixed step.
    bool interpolate = false;
    void* user = nullptr;
};

enum MoveFlags : std::uint32_t {
    kMoveNone = 0,
    kMoveSides = 1u << 0,
    kMoveAbove = 1u << 1,
    kMoveBelow = 1u << 2,
};

struct MoveHit {
    BodyId body;
    void* user = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 moveDirection{0.0f};
    float moveLength = 0.0f;
};

struct MoverState {
    std::uint32_t flags = kMoveNone;
    Vec3 groundNormal{0.0f, 1.0f, 0.0f};
    BodyId ground;
    Vec3 velocity{0.0f}; // displacement of the last move over the time it was given
    std::vector<MoveHit> hits;
};

struct RayHit {
    BodyId body;
    void* user = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
};

// What a ray from a camera needs; the camera looks along +Z of its rotation.
struct RayCamera {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fovY = 60.0f; // degrees
    float aspect = 16.0f / 9.0f;
    float nearPlane = 0.1f;
};

// Viewport (0,0) is bottom-left, (1,1) top-right. Screen points are pixels from the top-left
// corner, y down, as the window reports the mouse.
Ray viewportPointToRay(const RayCamera& camera, const Vec2& viewport);
Ray screenPointToRay(const RayCamera& camera, const Vec2& screen, const Vec2& screenSize);

struct TriggerEvent {
    enum class Type { Enter, Exit };
    Type type = Type::Enter;
    BodyId trigger;
    BodyId other;
    void* triggerUser = nullptr;
    void* otherUser = nullptr;
};

struct DebugLine {
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    Vec3 colour{1.0f};
};

// A static solid body (no trigger, no mover) as other modules see it: the navigation mesh is
// built from these. `shape` stays valid until the body changes or goes away.
struct StaticShape {
    BodyId body;
    const ShapeDesc* shape = nullptr;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int layer = 0;
};

struct PhysicsSettings {
    Vec3 gravity{0.0f, -9.81f, 0.0f};
};

// The collision world: bodies, movers, triggers and queries. Single-threaded; one step() per
// fixed tick, with no substeps, so equal inputs give equal results.
class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const PhysicsLayers& layers() const;
    // Replaces the layer table; existing pairs are filtered again.
    void setLayers(const PhysicsLayers& layers);
    bool loadLayers(const nlohmann::json& config);

    // Asked with the users of a trigger and of what touches it when their bounds first meet:
    // false keeps the pair out of the narrowphase and its contacts unreported. Unset, every
    // trigger pair is tested.
    using TriggerInterest = std::function<bool(void* triggerUser, void* otherUser)>;
    void setTriggerInterest(TriggerInterest interest);

    BodyId createBody(const BodyDesc& desc);
    BodyId createMover(const MoverDesc& desc);
    // Removing or disabling a body inside a trigger queues the exit.
    void destroyBody(BodyId id);
    void setEnabled(BodyId id, bool enabled);
    bool enabled(BodyId id) const;
    bool valid(BodyId id) const;
    std::size_t bodyCount() const;

    BodyType type(BodyId id) const;
    void setType(BodyId id, BodyType type);
    bool isTrigger(BodyId id) const;
    bool isMover(BodyId id) const;
    void setTrigger(BodyId id, bool trigger);
    int layer(BodyId id) const;
    void setLayer(BodyId id, int layer);
    void* user(BodyId id) const;
    void setUser(BodyId id, void* user);
    float mass(BodyId id) const;
    void setMass(BodyId id, float mass);

    // Moves a body at once; for kinematic bodies the move also gives them the velocity that
    // carries what rests on them.
    void setPose(BodyId id, const Vec3& position, const Quat& rotation);
    Vec3 position(BodyId id) const;
    Quat rotation(BodyId id) const;
    // Pose between the last two steps (alpha 0 = previous, 1 = latest) for dynamic bodies and
    // interpolated movers; the current pose for everything else.
    Vec3 interpolatedPosition(BodyId id, float alpha) const;
    Quat interpolatedRotation(BodyId id, float alpha) const;

    void setUseGravity(BodyId id, bool useGravity);
    void setDamping(BodyId id, float linear, float angular);
    Vec3 gravity() const;
    void setGravity(const Vec3& gravity);

    void addForce(BodyId id, const Vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(BodyId id, const Vec3& torque, ForceMode mode = ForceMode::Force);
    Vec3 linearVelocity(BodyId id) const;
    void setLinearVelocity(BodyId id, const Vec3& velocity);
    Vec3 angularVelocity(BodyId id) const;
    void setAngularVelocity(BodyId id, const Vec3& velocity);

    void ignoreCollision(BodyId a, BodyId b, bool ignore = true);
    bool collisionIgnored(BodyId a, BodyId b) const;

    // Moves a mover by `motion`, sliding along what it meets; returns MoveFlags. `dt` only feeds
    // the reported velocity.
    std::uint32_t move(BodyId mover, const Vec3& motion, float dt = 0.0f);
    const MoverState& moverState(BodyId mover) const;
    bool grounded(BodyId mover) const;
    void setMoverShape(BodyId mover, float radius, float height);
    void setMoverLimits(BodyId mover, float slopeLimit, float stepOffset, float skinWidth);
    void setMoverInterpolate(BodyId mover, bool interpolate);
    // Dynamic bodies, and movers asked to.
    bool interpolates(BodyId id) const;

    // One fixed step of `dt` seconds, then trigger pairs are compared with the previous step.
    void step(float dt);
    // Trigger events queued since the last call, exits before enters within a step.
    std::vector<TriggerEvent> takeTriggerEvents();
    // Only the queued events that name `body` (taken when its owner goes away).
    std::vector<TriggerEvent> takeTriggerEvents(BodyId body);
    // Pairs currently inside, as (trigger, other).
    std::vector<std::pair<BodyId, BodyId>> triggerPairs() const;

    std::optional<RayHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  std::uint32_t layerMask = kAllLayers,
                                  TriggerQuery triggers = TriggerQuery::Ignore) const;
    std::optional<RayHit> raycast(const Ray& ray, float maxDistance,
                                  std::uint32_t layerMask = kAllLayers,
                                  TriggerQuery triggers = TriggerQuery::Ignore) const {
        return raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
    }
    // Bodies whose shape comes within `radius` of `center`; within a terrain's bounds, what is
    // under its surface counts as inside it.
    void overlapSphere(const Vec3& center, float radius, std::vector<BodyId>& out,
                       std::uint32_t layerMask = kAllLayers,
                       TriggerQuery triggers = TriggerQuery::Ignore) const;
    std::vector<BodyId> overlapSphere(const Vec3& center, float radius,
                                      std::uint32_t layerMask = kAllLayers,
                                      TriggerQuery triggers = TriggerQuery::Ignore) const;

    // Every enabled static solid body, in creation order.
    void staticShapes(std::vector<StaticShape>& out) const;
    // Changes whenever a static solid body is added, removed, switched, moved or reshaped.
    std::uint64_t staticRevision() const;

    // Outline of every enabled collider (and trigger) as coloured segments. With a radius > 0
    // only what lies within it of `center` is drawn, terrain included.
    void debugLines(std::vector<DebugLine>& out, const Vec3& center = Vec3(0.0f),
                    float radius = 0.0f) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
