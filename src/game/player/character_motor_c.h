#pragma once

#include "engine/core/component.h"
#include "engine/core/decode.h"
#include "engine/core/math.h"
#include "engine/physics/physics_world.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace engine {
class CharacterMover;
}

namespace game {

// Gravity, jumping, sliding on steep ground and riding moving platforms on top of the
// engine's character mover. Steps with the physics step unless told otherwise.
class CharacterMotorC : public engine::Component {
public:
    enum class MovementTransfer { None = 0, InitTransfer = 1, PermaTransfer = 2, PermaLocked = 3 };

    struct Movement {
        float maxForwardSpeed = 6.0f;
        float maxSidewaysSpeed = 6.0f;
        float maxBackwardsSpeed = 6.0f;
        // Speed factor over the slope angle in degrees (keys of angle, factor), linear between.
        std::vector<engine::Vec2> slopeSpeedMultiplier{{-90.0f, 1.0f}, {0.0f, 1.0f}, {90.0f, 0.0f}};
        float maxGroundAcceleration = 30.0f;
        float maxAirAcceleration = 20.0f;
        float gravity = 10.0f;
        float maxFallSpeed = 20.0f;
        // Run-time state.
        std::uint32_t collisionFlags = 0;
        engine::Vec3 velocity{0.0f};
        engine::Vec3 frameVelocity{0.0f};
        engine::Vec3 hitPoint{0.0f};
        engine::Vec3 lastHitPoint{std::numeric_limits<float>::infinity(), 0.0f, 0.0f};
        static void describe(engine::RecordBuilder<Movement>& r);
    };

    struct Jumping {
        bool enabled = true;
        float baseHeight = 1.0f;
        float extraHeight = 4.1f;
        float perpAmount = 0.0f;
        float steepPerpAmount = 0.5f;
        // Run-time state.
        bool jumping = false;
        bool holdingJumpButton = false;
        double lastStartTime = 0.0;
        double lastButtonDownTime = -100.0;
        engine::Vec3 jumpDir{0.0f, 1.0f, 0.0f};
        static void describe(engine::RecordBuilder<Jumping>& r);
    };

    struct MovingPlatform {
        bool enabled = true;
        MovementTransfer movementTransfer = MovementTransfer::PermaTransfer;
        // Run-time state: the body stood on and its pose at the last step.
        engine::BodyId activePlatform;
        engine::Vec3 lastPosition{0.0f};
        float lastYaw = 0.0f;
        engine::Vec3 platformVelocity{0.0f};
        static void describe(engine::RecordBuilder<MovingPlatform>& r);
    };

    struct Sliding {
        bool enabled = true;
        float slidingSpeed = 15.0f;
        float sidewaysControl = 1.0f;
        float speedControl = 0.4f;
        static void describe(engine::RecordBuilder<Sliding>& r);
    };

    bool canControl = true;
    bool useFixedUpdate = true;
    engine::Vec3 inputMoveDirection{0.0f};
    bool inputJump = false;
    Movement movement;
    Jumping jumping;
    MovingPlatform movingPlatform;
    Sliding sliding;
    bool grounded = true;
    engine::Vec3 groundNormal{0.0f};
    engine::Vec3 lastGroundNormal{0.0f};

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;

    // One motor step of `dt` seconds.
    void step(float dt);

    // √(2 × height × gravity): the take-off speed that reaches `targetJumpHeight`.
    float calculateJumpVerticalSpeed(float targetJumpHeight) const;
    // Seconds after take-off during which holding the button cancels gravity.
    float extraHeightWindow() const;
    // Maximum speed along a local direction, by the forward / sideways / backward limits.
    float maxSpeedInDirection(const engine::Vec3& desiredMovementDirection) const;
    bool tooSteep() const;
    bool isJumping() const { return jumping.jumping; }
    bool isSliding() const { return grounded && sliding.enabled && tooSteep(); }
    engine::Vec3 velocity() const { return movement.velocity; }
    void setVelocity(const engine::Vec3& v);

private:
    engine::Vec3 applyInputVelocityChange(engine::Vec3 velocity, float dt);
    engine::Vec3 applyGravityAndJumping(engine::Vec3 velocity, float dt);
    engine::Vec3 desiredHorizontalVelocity() const;
    engine::Vec3 adjustGroundVelocityToNormal(const engine::Vec3& hVelocity,
                                              const engine::Vec3& normal) const;
    void followPlatform();
    void trackPlatform();
    bool transfersOnJump() const;
    float slopeFactor(float angle) const;

    engine::CharacterMover* controller_ = nullptr;
    std::int64_t firstFrame_ = -1;
};

} // namespace game

template <> struct engine::EnumNames<game::CharacterMotorC::MovementTransfer> {
    static constexpr const char* names[] = {"None", "InitTransfer", "PermaTransfer", "PermaLocked"};
};
