/*
 * Places the camera after the frame's movement, either at a fixed viewpoint or through follow().
 * follow() smooths the heading, shifts the pivot towards a nearby foe, measures the free distance
 * behind the pivot and then writes rotation and position. The sight tests share `lineOfSightMask`,
 * which start() completes from layer names; with a zero mask nothing blocks the camera. Heading
 * speed, shown distance and fight blend carry over between frames, so follow() should run once per
 * frame.
 */
#include "game/story/vehicle_camera.h"

#include "engine/core/load_context.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_world.h"
#include "game/state/require.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace game {

namespace {

// Degrees from +Z towards +X, between -180 and 180: a forward of (1, 0, 0) gives 90.
float headingOf(const engine::Quat& rotation) {
    const engine::Vec3 f = rotation * engine::kForward;
    return glm::degrees(std::atan2(f.x, f.z));
}

// Positive looks down.
float tiltOf(const engine::Quat& rotation) {
    const engine::Vec3 f = rotation * engine::kForward;
    // Rounding can push the component slightly past 1, where asin would return NaN and spoil the
    // whole rotation.
    return glm::degrees(std::asin(std::clamp(-f.y, -1.0f, 1.0f)));
}

engine::Vec3 flat(engine::Vec3 v) {
    v.y = 0.0f;
    return v;
}

} // namespace

float VehicleCamera::smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                     float dt) {
    // Moves the target to the equivalent angle nearest to `current`: from 350 towards 10 it
    // becomes 370, a turn of +20 instead of -340. The result may therefore leave the 0 to 360
    // range.
    target = current + engine::deltaAngle(current, target);
    // A paused frame keeps both angle and velocity, so the turn resumes where it stopped.
    if (dt <= 0.0f) {
        return current;
    }
    const float time = std::max(1e-4f, smoothTime);
    const float omega = 2.0f / time;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for large steps, so a slow frame doesn't make
    // the turn blow up. With `smooth` 0.3 and dt 0.03, x is 0.2 and the decay about 0.819; a turn
    // of 20 degrees from rest then covers about 0.35 in that frame.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    return target + (change + temp) * decay;
}

void VehicleCamera::start() {
    if (lineOfSightLayers.empty()) {
        return;
    }
    if (auto* physics = world().services().get<engine::PhysicsWorld>()) {
        for (const std::string& name : lineOfSightLayers) {
            const int layer = physics->layers().index(name);
            // A misspelt layer is logged and skipped, and the remaining names still count.
            if (layer < 0) {
                engine::log(gameObject().name() + ": VehicleCamera: no physics layer \"" + name +
                            "\"");
                continue;
            }
            // Bits are added to whatever the mask already holds: layers 3 and 8 add 8 + 256 = 264.
            lineOfSightMask |= 1u << static_cast<unsigned>(layer);
        }
    }
}

// 0 means following and 1 to size pick a viewpoint, so two views cycle 0, 1, 2, 0. With no views
// it falls straight back to 0.
void VehicleCamera::CamSwitch() {
    ++Switch;
    if (Switch > static_cast<int>(cameraSwitchView.size())) {
        Switch = 0;
    }
}

// The pointer must have been stored as an engine::Collider*, since it is cast back without a
// check. A body without one counts as blocking.
bool VehicleCamera::ignores(const void* user) const {
    const auto* collider = static_cast<const engine::Collider*>(user);
    const engine::GameObject* followed = target.get();
    if (!collider || !followed) {
        return false;
    }
    const engine::GameObject& owner = collider->gameObject();
    // A collider on an ancestor of the target counts as the target's own body.
    if (followed->transform().isChildOf(owner.transform()) || &owner == followed) {
        return true;
    }
    // The size test covers character movers only, so a thin obstacle of another kind still blocks.
    const auto* mover = dynamic_cast<const engine::CharacterMover*>(collider);
    return mover && mover->radius() < smallBody;
}

// `direction` must have unit length, or the distances added up here would not match the ray.
float VehicleCamera::clearAlong(const engine::Vec3& origin, const engine::Vec3& direction,
                                float length) const {
    const auto* physics = world().services().get<engine::PhysicsWorld>();
    if (!physics || lineOfSightMask == 0) {
        return length;
    }
    // Past what does not block (the followed animal, small bodies), a few times at most.
    constexpr float kStepPast = 0.05f;
    float travelled = 0.0f;
    for (int i = 0; i < 6 && travelled < length; ++i) {
        const auto hit = physics->raycast(origin + direction * travelled, direction,
                                          length - travelled, lineOfSightMask);
        if (!hit) {
            return length;
        }
        if (!ignores(hit->user)) {
            return std::min(length, travelled + hit->distance);
        }
        // Restarts just beyond the ignored hit so the same surface isn't reported again: a hit at
        // 1.0 moves the next ray to 1.05, and a blocker 2.0 further on gives 3.05.
        travelled += hit->distance + kStepPast;
    }
    // After six ignored hits this returns only the stretch already tested, not the full length.
    return std::min(length, travelled);
}

float VehicleCamera::AdjustLineOfSight(const engine::Vec3& origin,
                                       const engine::Vec3& direction) const {
    if (lineOfSightMask == 0) {
        return distance;
    }
    // A thick sight line: the centre and four rays around it, so the camera's near plane does
    // not clip a trunk the centre ray just misses.
    engine::Vec3 side = glm::cross(direction, engine::kUp);
    // Looking straight up or down makes the cross product vanish, and normalising it would divide
    // by zero.
    side = glm::length(side) > 1e-4f ? glm::normalize(side) : engine::kRight;
    const engine::Vec3 up = glm::normalize(glm::cross(side, direction));
    const float r = std::max(0.0f, clearance) * 0.7f;
    const engine::Vec3 offsets[] = {engine::Vec3(0.0f), side * r, -side * r, up * r, -up * r};
    float free = distance;
    for (const engine::Vec3& o : offsets) {
        // The shortest of the five rays wins. With a clearance of 0.35 the outer ones start 0.245
        // from the centre.
        free = std::min(free, clearAlong(origin + o, direction, distance));
    }
    return free;
}

const engine::GameObject* VehicleCamera::foeNear(const engine::GameObject& followed) const {
    const engine::Vec3 at = followed.transform().position();
    const engine::GameObject* nearest = nullptr;
    float best = engageRadius;
    for (const engine::GameObject* foe : world().findWithTag("Enemy")) {
        // Height is left out, so a foe on a ledge above still counts. One at exactly
        // `engageRadius` does not.
        const float d = glm::length(flat(foe->transform().position() - at));
        if (d < best) {
            best = d;
            nearest = foe;
        }
    }
    return nearest;
}

void VehicleCamera::follow(engine::GameObject& followed, float dt) {
    // Read back from the transform, so after a fixed viewpoint the turn starts from the direction
    // last shown.
    const float current = headingOf(transform().rotation());
    const float wanted = headingOf(followed.transform().rotation());
    const float heading = smoothDampAngle(current, wanted, yVelocity, smooth, dt);
    engine::Vec3 pivot = followed.transform().position() + engine::kUp * height;
    float reach = distance;

    // A fight: ease back and aim between the two animals.
    const engine::GameObject* foe = engageRadius > 0.0f ? foeNear(followed) : nullptr;
    if (foe) {
        // Remembered so that the framing eases out around the last known place when the foe is
        // gone, rather than jumping.
        framedFoe_ = foe->transform().position();
    }
    const float blendRate = std::clamp(3.0f * dt, 0.0f, 1.0f);
    fightBlend_ += ((foe ? 1.0f : 0.0f) - fightBlend_) * blendRate;
    if (fightBlend_ > 0.001f) {
        const engine::Vec3 gap = framedFoe_ - followed.transform().position();
        const float apart = glm::length(flat(gap));
        // Towards the foe, at its height too, but never past a slope or a body in between.
        const engine::Vec3 shift = gap * (0.4f * fightBlend_);
        const float along = glm::length(shift);
        if (along > 1e-3f) {
            const engine::Vec3 way = shift / along;
            // Probes `clearance` further than the shift and takes it off again below, which stops
            // the pivot short of a wall.
            const float clear = clearAlong(pivot, way, along + clearance);
            pivot += way * std::max(0.0f, std::min(along, clear - clearance));
        }
        // A foe 5 away at full blend moves the pivot 2 towards it and adds 5 * 0.9 + 1.5 = 6 to
        // the reach. The addition is capped at 8.
        reach += std::min(apart * 0.9f + 1.5f, 8.0f) * fightBlend_;
    }

    float pitch = Angle + tiltOf(followed.transform().rotation()) + 8.0f * fightBlend_;
    const float saved = distance;
    // AdjustLineOfSight() measures up to `distance`, so the widened reach is lent to it for both
    // calls. Don't return before it is restored, or the reach would grow from frame to frame.
    distance = reach;
    engine::Vec3 back = -(engine::eulerDegrees({pitch, heading, 0.0f}) * engine::kForward);
    float free = AdjustLineOfSight(pivot, back);
    if (free < closeDistance) {
        // Hemmed in: look down over the back rather than through the body.
        const float closeness = 1.0f - free / std::max(closeDistance, 1e-3f);
        // With `closeDistance` 1.8 and 0.9 free, closeness is 0.5 and a pitch of 20 becomes 40.
        // The new direction needs its own sight test.
        pitch += (60.0f - pitch) * closeness;
        back = -(engine::eulerDegrees({pitch, heading, 0.0f}) * engine::kForward);
        free = AdjustLineOfSight(pivot, back);
    }
    distance = saved;
    // The margin comes off only when something blocks: 3.0 free of 5.0 gives 2.65.
    const float safe = free < reach ? std::max(0.0f, free - clearance) : reach;
    // In at once (never through a solid), back out gently.
    if (shownDistance_ < 0.0f || safe < shownDistance_) {
        shownDistance_ = safe;
    } else {
        shownDistance_ = std::min(safe, shownDistance_ + 4.0f * dt);
    }
    // Last guard: an eye inside something (the ground under a ledge, a body the thin rays
    // missed) comes in towards the pivot until it is clear.
    if (const auto* physics = world().services().get<engine::PhysicsWorld>();
        physics && lineOfSightMask != 0) {
        std::vector<engine::BodyId> inside;
        for (int i = 0; i < 12 && shownDistance_ > 0.0f; ++i) {
            inside.clear();
            physics->overlapSphere(pivot + back * shownDistance_, 0.15f, inside, lineOfSightMask);
            // An empty list also passes and ends the loop. Each step back is kept in
            // `shownDistance_`, so the next frame eases out from there.
            if (std::all_of(inside.begin(), inside.end(),
                            [&](engine::BodyId b) { return ignores(physics->user(b)); })) {
                break;
            }
            shownDistance_ = std::max(0.0f, shownDistance_ - 0.3f);
        }
    }
    // `back` was built from this same pitch and heading, so the pivot stays in the centre of the
    // view.
    transform().setRotation(engine::eulerDegrees({pitch, heading, 0.0f}));
    transform().setPosition(pivot + back * shownDistance_);
}

void VehicleCamera::lateUpdate() {
    const float dt = world().time().deltaTime;
    auto* input = world().services().get<engine::Input>();
    if (input && input->getKeyDown("c")) {
        CamSwitch();
    }
    if (Switch >= 1) {
        engine::GameObject& view =
            requireAt(cameraSwitchView, Switch - 1, *this, "cameraSwitchView");
        // The position jumps to the viewpoint while the rotation eases towards it.
        transform().setPosition(view.transform().position());
        transform().setRotation(glm::slerp(transform().rotation(), view.transform().rotation(),
                                           std::clamp(5.0f * dt, 0.0f, 1.0f)));
        return;
    }
    if (auto* followed = target.get()) {
        follow(*followed, dt);
    }
}

PROWL_COMPONENT(VehicleCamera) {
    t.field("target", &VehicleCamera::target)
        .field("smooth", &VehicleCamera::smooth)
        .field("distance", &VehicleCamera::distance)
        .field("height", &VehicleCamera::height)
        .field("Angle", &VehicleCamera::Angle)
        .field("cameraSwitchView", &VehicleCamera::cameraSwitchView)
        .property("lineOfSightMask",
                  [](VehicleCamera& c, const nlohmann::json& j, engine::LoadContext& ctx) {
                      // An array holds layer names, which start() turns into bits; any other value
                      // is decoded as the mask itself.
                      if (j.is_array()) {
                          engine::decode(j, c.lineOfSightLayers, ctx);
                      } else {
                          engine::decode(j, c.lineOfSightMask, ctx);
                      }
                  })
        .field("Switch", &VehicleCamera::Switch)
        .field("clearance", &VehicleCamera::clearance)
        .field("smallBody", &VehicleCamera::smallBody)
        .field("closeDistance", &VehicleCamera::closeDistance)
        .field("engageRadius", &VehicleCamera::engageRadius)
        .op("CamSwitch", &VehicleCamera::CamSwitch);
}

} // namespace game
