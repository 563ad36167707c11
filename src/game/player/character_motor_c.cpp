/*
 * Turns a move direction and a jump flag into collision-checked movement of a character, keeping
 * velocity and ground state from one step to the next. Either fixedUpdate or update drives step,
 * which first steers the velocity, then adds gravity and a possible jump, follows the platform
 * underfoot, moves the mover and finally derives the new velocity and ground contact from what the
 * move achieved. The order matters: each step works from the grounded flag, ground normal and
 * platform pose that the previous step left behind, and trackPlatform must record the pose that
 * the next followPlatform compares against.
 */
#include "game/player/character_motor_c.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/character_mover.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec3;

namespace {

Vec3 horizontal(Vec3 v) {
    v.y = 0.0f;
    return v;
}

// Heading about the vertical axis in degrees: 0 along +z and 90 along +x, hence atan2 takes x
// first.
float yawOf(const engine::Quat& q) {
    const Vec3 f = q * engine::kForward;
    return glm::degrees(std::atan2(f.x, f.z));
}

// Turns `from` toward `to` by the fraction t of the angle between them.
Vec3 slerpDirection(const Vec3& from, const Vec3& to, float t) {
    // `from` must already be unit length; only `to` is normalised here. A zero `to`, such as a
    // ground normal that was never set, leaves the direction as it was.
    const float len = glm::length(to);
    if (len < 1e-6f) {
        return from;
    }
    const Vec3 b = to / len;
    const float cosA = std::clamp(glm::dot(from, b), -1.0f, 1.0f);
    const float angle = std::acos(cosA);
    // Nearly equal directions would make the division by sin(angle) below blow up.
    if (angle < 1e-5f) {
        return from;
    }
    const float s = std::sin(angle);
    return (std::sin((1.0f - t) * angle) / s) * from + (std::sin(t * angle) / s) * b;
}

} // namespace

// Only tuning values are registered; velocities, contact points and collision flags are run-time
// state that step maintains.
void CharacterMotorC::Movement::describe(engine::RecordBuilder<Movement>& r) {
    r.field("maxForwardSpeed", &Movement::maxForwardSpeed)
        .atLeast(0)
        .help("Metres per second walking forwards.")
        .field("maxSidewaysSpeed", &Movement::maxSidewaysSpeed)
        .atLeast(0)
        .field("maxBackwardsSpeed", &Movement::maxBackwardsSpeed)
        .atLeast(0)
        .field("slopeSpeedMultiplier", &Movement::slopeSpeedMultiplier)
        .field("maxGroundAcceleration", &Movement::maxGroundAcceleration)
        .atLeast(0)
        .field("maxAirAcceleration", &Movement::maxAirAcceleration)
        .atLeast(0)
        .field("gravity", &Movement::gravity)
        .field("maxFallSpeed", &Movement::maxFallSpeed)
        .atLeast(0);
}

void CharacterMotorC::Jumping::describe(engine::RecordBuilder<Jumping>& r) {
    r.field("enabled", &Jumping::enabled)
        .field("baseHeight", &Jumping::baseHeight)
        .atLeast(0)
        .help("Metres a tap of jump lifts the cat.")
        .field("extraHeight", &Jumping::extraHeight)
        .atLeast(0)
        .help("Metres more while jump is held.")
        .field("perpAmount", &Jumping::perpAmount)
        .field("steepPerpAmount", &Jumping::steepPerpAmount);
}

void CharacterMotorC::MovingPlatform::describe(engine::RecordBuilder<MovingPlatform>& r) {
    r.field("enabled", &MovingPlatform::enabled)
        .field("movementTransfer", &MovingPlatform::movementTransfer);
}

void CharacterMotorC::Sliding::describe(engine::RecordBuilder<Sliding>& r) {
    r.field("enabled", &Sliding::enabled)
        .field("slidingSpeed", &Sliding::slidingSpeed)
        .field("sidewaysControl", &Sliding::sidewaysControl)
        .field("speedControl", &Sliding::speedControl);
}

// Without a mover the motor stays idle: step returns at once on a null controller_, which is also
// what lets followPlatform and trackPlatform use the pointer unchecked.
void CharacterMotorC::awake() {
    controller_ = getComponent<engine::CharacterMover>();
    if (!controller_) {
        engine::log(gameObject().name() + ": CharacterMotorC needs a CharacterMover");
    }
}

void CharacterMotorC::start() {
    firstFrame_ = world().time().frameCount;
}

void CharacterMotorC::fixedUpdate() {
    // The level puts its animals at their start on their first frame; the motor takes over from
    // the next step, so that placement stands as made.
    if (world().time().frameCount <= firstFrame_) {
        return;
    }
    if (useFixedUpdate) {
        step(world().time().deltaTime);
    }
}

// The useFixedUpdate test here is the opposite of the one in fixedUpdate, so only one of the two
// callbacks steps the motor.
void CharacterMotorC::update() {
    if (!useFixedUpdate) {
        step(world().time().deltaTime);
    }
}

// With the defaults, 1 m at gravity 10 gives √20, about 4.47 m/s.
float CharacterMotorC::calculateJumpVerticalSpeed(float targetJumpHeight) const {
    return std::sqrt(2.0f * targetJumpHeight * movement.gravity);
}

// While gravity is cancelled the character rises at take-off speed v, so covering extraHeight
// takes extraHeight / v seconds: 4.1 / 4.47 is about 0.92 s. Zero take-off speed gives no window
// instead of a division by zero.
float CharacterMotorC::extraHeightWindow() const {
    const float v = calculateJumpVerticalSpeed(jumping.baseHeight);
    return v > 0.0f ? jumping.extraHeight / v : 0.0f;
}

// The y of a unit normal is the cosine of the slope angle, so a 45 degree limit means y at or
// below about 0.707. The zero normal of an airborne character also passes this test, so callers
// check grounded first.
bool CharacterMotorC::tooSteep() const {
    const float limit = controller_ ? controller_->slopeLimit() : 45.0f;
    return groundNormal.y <= std::cos(glm::radians(limit));
}

// Keys must be sorted by rising angle; angles outside them take the nearest end's factor. With the
// default keys, 45 degrees uphill lies halfway between factors 1 and 0 and gives 0.5.
float CharacterMotorC::slopeFactor(float angle) const {
    const auto& keys = movement.slopeSpeedMultiplier;
    if (keys.empty()) {
        return 1.0f;
    }
    if (angle <= keys.front().x) {
        return keys.front().y;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (angle <= keys[i].x) {
            const float span = keys[i].x - keys[i - 1].x;
            // Two keys at the same angle have no span to divide by; the later one wins.
            const float t = span > 0.0f ? (angle - keys[i - 1].x) / span : 1.0f;
            return engine::lerp(keys[i - 1].y, keys[i].y, t);
        }
    }
    return keys.back().y;
}

float CharacterMotorC::maxSpeedInDirection(const Vec3& dir) const {
    if (glm::length(dir) < 1e-6f) {
        return 0.0f;
    }
    // An ellipse through the forward, sideways and backward limits.
    const float zAxis = (dir.z > 0.0f ? movement.maxForwardSpeed : movement.maxBackwardsSpeed) /
                        (movement.maxSidewaysSpeed > 0.0f ? movement.maxSidewaysSpeed : 1.0f);
    // Squashing z turns the ellipse into a circle, normalising lands on it, and the next line
    // stretches it back. With forward 6 and sideways 3, zAxis is 2 and a 45 degree diagonal comes
    // out at about 3.8 m/s.
    Vec3 temp = glm::normalize(Vec3(dir.x, 0.0f, dir.z / (zAxis != 0.0f ? zAxis : 1.0f)));
    temp.z *= zAxis;
    return glm::length(temp) * movement.maxSidewaysSpeed;
}

Vec3 CharacterMotorC::desiredHorizontalVelocity() const {
    const Vec3 local = transform().inverseTransformDirection(inputMoveDirection);
    float maxSpeed = maxSpeedInDirection(local);
    if (grounded) {
        const Vec3 v = horizontal(movement.velocity);
        const float len = glm::length(v);
        // The slope is read from the last achieved velocity, not the ground normal, so it is
        // positive when climbing and negative when descending. The default keys therefore slow
        // only the climb.
        const float slope =
            len > 1e-6f ? glm::degrees(std::asin(std::clamp(
                              movement.velocity.y / glm::length(movement.velocity), -1.0f, 1.0f)))
                        : 0.0f;
        maxSpeed *= slopeFactor(slope);
    }
    // The input's length carries through: a half-tilted stick of length 0.5 asks for half the
    // limit.
    return transform().transformDirection(local * maxSpeed);
}

// Tilts a horizontal velocity into the ground plane and keeps its length, so speed is measured
// along the slope. Standing still, or with a zero normal, there is no direction to tilt and the
// input comes back as it is.
Vec3 CharacterMotorC::adjustGroundVelocityToNormal(const Vec3& hVelocity,
                                                   const Vec3& normal) const {
    const Vec3 side = glm::cross(engine::kUp, hVelocity);
    const Vec3 along = glm::cross(side, normal);
    const float len = glm::length(along);
    return len > 1e-6f ? along / len * glm::length(hVelocity) : hVelocity;
}

Vec3 CharacterMotorC::applyInputVelocityChange(Vec3 velocity, float dt) {
    if (!canControl) {
        inputMoveDirection = Vec3(0.0f);
    }
    Vec3 desired;
    if (grounded && tooSteep() && sliding.enabled) {
        // The horizontal part of the normal points downhill. The input is split into p along that
        // line and a rest across it, each with its own control factor. With the defaults, no input
        // slides at 15 m/s, pushing straight uphill slows that to (1 - 0.4) × 15 = 9, and pushing
        // downhill raises it to 21.
        Vec3 d = horizontal(groundNormal);
        d = glm::length(d) > 1e-6f ? glm::normalize(d) : Vec3(0.0f);
        const Vec3 p = d * glm::dot(inputMoveDirection, d);
        desired = d + p * sliding.speedControl + (inputMoveDirection - p) * sliding.sidewaysControl;
        desired *= sliding.slidingSpeed;
    } else {
        desired = desiredHorizontalVelocity();
    }
    if (movingPlatform.enabled &&
        movingPlatform.movementTransfer == MovementTransfer::PermaTransfer && !grounded) {
        // In the air the platform's speed counts as the rest speed; otherwise air control would
        // brake the character back to a standstill relative to the world.
        desired += movement.frameVelocity;
        desired.y = 0.0f;
    }
    if (grounded) {
        desired = adjustGroundVelocityToNormal(desired, groundNormal);
    } else {
        // Vertical speed must not use up the acceleration budget below; applyGravityAndJumping
        // restores it from movement.velocity.
        velocity.y = 0.0f;
    }
    // Limits the change for one step: 30 m/s² over a 0.02 s step allows at most 0.6 m/s.
    const float maxChange =
        (grounded ? movement.maxGroundAcceleration : movement.maxAirAcceleration) * dt;
    Vec3 change = desired - velocity;
    const float changeLen = glm::length(change);
    if (changeLen > maxChange && changeLen > 0.0f) {
        change *= maxChange / changeLen;
    }
    // Without control, a character in the air keeps its momentum, while one on level ground is
    // still braked to a stop.
    if (grounded || canControl) {
        velocity += change;
    }
    if (grounded) {
        velocity.y = std::min(velocity.y, 0.0f);
    }
    return velocity;
}

bool CharacterMotorC::transfersOnJump() const {
    return movingPlatform.enabled &&
           (movingPlatform.movementTransfer == MovementTransfer::InitTransfer ||
            movingPlatform.movementTransfer == MovementTransfer::PermaTransfer);
}

Vec3 CharacterMotorC::applyGravityAndJumping(Vec3 velocity, float dt) {
    const double now = world().time().time;
    // A time of -100 means no press is pending. Releasing the button resets it, so holding jump
    // records one press time rather than refreshing it each step.
    if (!inputJump || !canControl) {
        jumping.holdingJumpButton = false;
        jumping.lastButtonDownTime = -100.0;
    }
    if (inputJump && jumping.lastButtonDownTime < 0.0 && canControl) {
        jumping.lastButtonDownTime = now;
    }
    if (grounded) {
        velocity.y = std::min(0.0f, velocity.y) - movement.gravity * dt;
    } else {
        velocity.y = movement.velocity.y - movement.gravity * dt;
        // Adding back gravity along jumpDir cancels this step's pull when the jump is straight up,
        // so holding the button prolongs the rise until the window ends.
        if (jumping.jumping && jumping.holdingJumpButton &&
            now < jumping.lastStartTime + static_cast<double>(extraHeightWindow())) {
            velocity += jumping.jumpDir * movement.gravity * dt;
        }
        velocity.y = std::max(velocity.y, -movement.maxFallSpeed);
    }
    if (grounded) {
        // A press stays valid for 0.2 s: pressed 0.1 s before landing it still jumps, but a button
        // held through a longer flight does not jump again on touchdown.
        if (jumping.enabled && canControl && now - jumping.lastButtonDownTime < 0.2) {
            // Clearing grounded now keeps step from pushing the character down, and from sending
            // OnFall for a jump.
            grounded = false;
            jumping.jumping = true;
            jumping.lastStartTime = now;
            jumping.lastButtonDownTime = -100.0;
            jumping.holdingJumpButton = true;
            // An amount of 0 jumps straight up and 1 along the ground normal. On a 60 degree slope
            // the default steep amount of 0.5 leans the jump 30 degrees.
            jumping.jumpDir =
                slerpDirection(engine::kUp, groundNormal,
                               tooSteep() ? jumping.steepPerpAmount : jumping.perpAmount);
            // Drops the gravity just added, so the take-off speed matches the requested height
            // exactly.
            velocity.y = 0.0f;
            velocity += jumping.jumpDir * calculateJumpVerticalSpeed(jumping.baseHeight);
            if (transfersOnJump()) {
                movement.frameVelocity = movingPlatform.platformVelocity;
                velocity += movingPlatform.platformVelocity;
            }
            gameObject().sendMessage("OnJump");
        } else {
            jumping.holdingJumpButton = false;
        }
    }
    return velocity;
}

// Leaving the ground first matters: a grounded step would clip an upward velocity to zero. Any
// speed carried over from a platform is dropped too.
void CharacterMotorC::setVelocity(const Vec3& v) {
    grounded = false;
    movement.velocity = v;
    movement.frameVelocity = Vec3(0.0f);
}

void CharacterMotorC::followPlatform() {
    engine::PhysicsWorld* physics = controller_->physics();
    if (!movingPlatform.enabled || !physics || !movingPlatform.activePlatform ||
        !physics->valid(movingPlatform.activePlatform)) {
        movingPlatform.platformVelocity = Vec3(0.0f);
        return;
    }
    const engine::BodyId id = movingPlatform.activePlatform;
    const Vec3 delta = physics->position(id) - movingPlatform.lastPosition;
    const float turn = engine::deltaAngle(movingPlatform.lastYaw, yawOf(physics->rotation(id)));
    // The mover itself carries what stands on a kinematic body along with its next move; only
    // the heading turns here.
    if (std::abs(turn) > 1e-4f) {
        transform().rotateAround(transform().position(), engine::kUp, turn);
    }
    const float dt = world().time().deltaTime;
    // This is the speed a later jump or fall inherits; 0.1 m in 0.02 s gives 5 m/s.
    movingPlatform.platformVelocity = dt > 0.0f ? delta / dt : Vec3(0.0f);
}

// Remembers the kinematic body underfoot and its pose after the move. The record is cleared first,
// so leaving the ground or stepping onto another kind of body ends the ride.
void CharacterMotorC::trackPlatform() {
    engine::PhysicsWorld* physics = controller_->physics();
    movingPlatform.activePlatform = {};
    if (!physics || !controller_->body() || !grounded) {
        return;
    }
    const engine::BodyId ground = physics->moverState(controller_->body()).ground;
    if (ground && physics->valid(ground) && physics->type(ground) == engine::BodyType::Kinematic) {
        movingPlatform.activePlatform = ground;
        movingPlatform.lastPosition = physics->position(ground);
        movingPlatform.lastYaw = yawOf(physics->rotation(ground));
    }
}

void CharacterMotorC::step(float dt) {
    if (!controller_ || dt <= 0.0f) {
        return;
    }
    Vec3 velocity = movement.velocity;
    velocity = applyInputVelocityChange(velocity, dt);
    velocity = applyGravityAndJumping(velocity, dt);

    followPlatform();
    const Vec3 lastPosition = transform().position();
    Vec3 offset = velocity * dt;
    // Pressing down by at least the horizontal travel keeps contact on descents up to 45 degrees:
    // 0.12 m forward may drop 0.12 m. The step offset covers stairs at low speed.
    const float pushDown = std::max(controller_->stepOffset(), glm::length(horizontal(offset)));
    if (grounded) {
        offset -= pushDown * engine::kUp;
    }
    groundNormal = Vec3(0.0f);
    movement.collisionFlags = controller_->move(offset);
    movement.lastHitPoint = movement.hitPoint;
    lastGroundNormal = groundNormal;
    for (const auto& hit : controller_->hits()) {
        // Among surfaces hit while moving down, the flattest wins, so a wall or steep side touched
        // in the same move does not replace the floor.
        if (hit.normal.y > 0.0f && hit.normal.y > groundNormal.y && hit.moveDirection.y < 0.0f) {
            groundNormal = hit.normal;
            movement.hitPoint = hit.point;
        }
    }
    // The move can report contact below without a usable hit; the mover's own ground state then
    // supplies the normal.
    if (groundNormal.y <= 0.01f && (movement.collisionFlags & engine::kMoveBelow) &&
        controller_->physics() && controller_->body()) {
        groundNormal = controller_->physics()->moverState(controller_->body()).groundNormal;
    }

    // What the move actually achieved, never more than was asked for sideways.
    const Vec3 oldH = horizontal(velocity);
    const Vec3 achieved = (transform().position() - lastPosition) / dt;
    const float oldSq = glm::dot(oldH, oldH);
    Vec3 result(0.0f, achieved.y, 0.0f);
    if (oldSq > 1e-12f) {
        // Fraction of the requested horizontal motion that was achieved: asked for 6 m/s and
        // stopped at 2, it is 1/3. Clamping to 0..1 keeps a platform's carry or a shove from
        // building up in the stored velocity.
        const float projected = glm::dot(horizontal(achieved), oldH) / oldSq;
        result += oldH * engine::clamp01(projected);
    }
    if (result.y < velocity.y - 0.001f) {
        if (result.y < 0.0f) {
            result.y = velocity.y; // pushed down on purpose while grounded
        } else {
            jumping.holdingJumpButton = false; // hit a ceiling
        }
    }
    movement.velocity = result;

    const bool groundedNow = groundNormal.y > 0.01f;
    if (grounded && !groundedNow) {
        grounded = false;
        if (movingPlatform.enabled &&
            (movingPlatform.movementTransfer == MovementTransfer::InitTransfer ||
             movingPlatform.movementTransfer == MovementTransfer::PermaTransfer)) {
            movement.frameVelocity = movingPlatform.platformVelocity;
            movement.velocity += movingPlatform.platformVelocity;
        }
        gameObject().sendMessage("OnFall");
        // Takes back the downward press, which met no ground, so the fall starts from the proper
        // height.
        transform().setPosition(transform().position() + pushDown * engine::kUp);
    } else if (!grounded && groundedNow) {
        grounded = true;
        jumping.jumping = false;
        movement.frameVelocity = Vec3(0.0f);
        gameObject().sendMessage("OnLand");
    }
    // Has to come last, since it needs the updated grounded flag and the body the move ended on.
    trackPlatform();
}

PROWL_COMPONENT(CharacterMotorC) {
    t.field("canControl", &CharacterMotorC::canControl)
        .field("useFixedUpdate", &CharacterMotorC::useFixedUpdate)
        .field("inputMoveDirection", &CharacterMotorC::inputMoveDirection)
        .field("inputJump", &CharacterMotorC::inputJump)
        .field("movement", &CharacterMotorC::movement)
        .field("jumping", &CharacterMotorC::jumping)
        .field("movingPlatform", &CharacterMotorC::movingPlatform)
        .field("sliding", &CharacterMotorC::sliding)
        .field("grounded", &CharacterMotorC::grounded);
}

} // namespace game
