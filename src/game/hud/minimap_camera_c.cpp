/*
 * Eases a camera object to a point above its target and turns it to face the target, and
 * separately lets a key switch an assigned camera object on and off.
 */
#include "game/hud/minimap_camera_c.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace game {

void MinimapCameraC::lateUpdate() {
    const auto* followed = target.get();
    if (!followed) {
        return;
    }
    const engine::Transform& t = followed->transform();
    // The small step back keeps the view direction off the target's own up axis; were they
    // parallel, lookRotation would have no definite turn.
    const engine::Vec3 wanted = t.transformPoint({0.0f, 30.0f, -0.5f});
    // Position and rotation share this step: damping 5 at 0.02 s moves a tenth of the way.
    const float step = engine::clamp01(world().time().deltaTime * damping);
    auto& own = transform();
    own.setPosition(glm::mix(own.position(), wanted, step));
    const engine::Vec3 toTarget = t.position() - own.position();
    // A camera right at the target has no direction to look in, so it keeps its rotation.
    if (glm::length(toTarget) > 1e-4f) {
        const engine::Quat look = engine::lookRotation(toTarget, t.rotation() * engine::kUp);
        own.setRotation(glm::slerp(own.rotation(), look, step));
    }
}

void MinimapOnOffC::update() {
    const auto* input = world().services().get<engine::Input>();
    if (input && input->getKeyDown("m") && minimapCam) {
        OnOffCamera();
    }
}

void MinimapOnOffC::OnOffCamera() {
    if (auto* camera = minimapCam.get()) {
        camera->setActive(!camera->activeSelf());
    }
}

PROWL_COMPONENT(MinimapCameraC) {
    t.field("target", &MinimapCameraC::target).field("damping", &MinimapCameraC::damping);
}

PROWL_COMPONENT(MinimapOnOffC) {
    t.field("minimapCam", &MinimapOnOffC::minimapCam)
        .op("OnOffCamera", &MinimapOnOffC::OnOffCamera);
}

} // namespace game
