#include "game/story/vehicle_camera.h"

#include "engine/core/load_context.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "game/state/require.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace game {

namespace {

float headingOf(const engine::Quat& rotation) {
    const engine::Vec3 f = rotation * engine::kForward;
    return glm::degrees(std::atan2(f.x, f.z));
}

} // namespace

float VehicleCamera::smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                     float dt) {
    target = current + engine::deltaAngle(current, target);
    if (dt <= 0.0f) {
        return current;
    }
    const float time = std::max(1e-4f, smoothTime);
    const float omega = 2.0f / time;
    const float x = omega * dt;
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
            if (layer < 0) {
                engine::log(gameObject().name() + ": VehicleCamera: no physics layer \"" + name +
                            "\"");
                continue;
            }
            lineOfSightMask |= 1u << static_cast<unsigned>(layer);
        }
    }
}

void VehicleCamera::CamSwitch() {
    ++Switch;
    if (Switch > static_cast<int>(cameraSwitchView.size())) {
        Switch = 0;
    }
}

float VehicleCamera::AdjustLineOfSight(const engine::Vec3& origin,
                                       const engine::Vec3& direction) const {
    if (lineOfSightMask == 0) {
        return distance;
    }
    const auto* physics = world().services().get<engine::PhysicsWorld>();
    if (!physics) {
        return distance;
    }
    const auto hit = physics->raycast(origin, direction, distance, lineOfSightMask);
    return hit ? std::min(hit->distance, distance) : distance;
}

void VehicleCamera::follow(engine::GameObject& followed, float dt) {
    const float current = headingOf(transform().rotation());
    const float wanted = headingOf(followed.transform().rotation());
    const float heading = smoothDampAngle(current, wanted, yVelocity, smooth, dt);
    transform().setRotation(engine::eulerDegrees({Angle, heading, 0.0f}));
    const engine::Vec3 pivot = followed.transform().position() + engine::kUp * height;
    const engine::Vec3 back = -transform().forward();
    transform().setPosition(pivot + back * AdjustLineOfSight(pivot, back));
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
                      if (j.is_array()) {
                          engine::decode(j, c.lineOfSightLayers, ctx);
                      } else {
                          engine::decode(j, c.lineOfSightMask, ctx);
                      }
                  })
        .field("Switch", &VehicleCamera::Switch)
        .op("CamSwitch", &VehicleCamera::CamSwitch);
}

} // namespace game
