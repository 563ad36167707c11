/*
 * Turns a camera rig by heading and tilt, gathered each frame from the on-screen pad, the right
 * stick and drags. The angles live in heading_ and tilt_, and the transform is rewritten from
 * them, so a rotation set from elsewhere is lost at the next update. Once the player has left the
 * view alone for a while, the heading drifts round behind the running animal.
 */
#include "game/player/cfpp_rotate.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/character_mover.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/virtual_controls.h"
#include "game/state/keys.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float kStickDeadZone = 0.15f;

// Heading in degrees about the vertical: 0 along +z, 90 along +x.
float headingOf(const engine::Vec3& f) {
    return glm::degrees(std::atan2(f.x, f.z));
}

float engineAxis(const engine::Input& input, const std::string& name) {
    return !name.empty() && input.hasAxis(name) ? input.getAxis(name) : 0.0f;
}

} // namespace

// Takes over the heading the rig was placed with, so the first update does not snap the view
// round.
void CFPPRotate::start() {
    heading_ = headingOf(transform().forward());
}

void CFPPRotate::setHeading(float degrees) {
    heading_ = degrees;
    apply();
}

// An injected value replaces the pad, but for one frame only, since update clears the mark after
// reading it.
float CFPPRotate::horizontal() const {
    if (hasInjected_) {
        return std::clamp(injected_, -1.0f, 1.0f);
    }
    const auto* controls = world().services().get<engine::VirtualControls>();
    if (controls && !axisName.empty()) {
        return std::clamp(controls->axis(axisName), -1.0f, 1.0f);
    }
    return 0.0f;
}

float CFPPRotate::sensitivity() const {
    const auto* store = world().services().get<engine::SettingsStore>();
    // No stored setting means 100 percent. The limits give a factor from 0.1 to 4, so a stored 0
    // cannot disable looking.
    const int percent =
        store && store->has(keys::LookSensitivity) ? store->getInt(keys::LookSensitivity) : 100;
    return static_cast<float>(std::clamp(percent, 10, 400)) / 100.0f;
}

bool CFPPRotate::inverted() const {
    const auto* store = world().services().get<engine::SettingsStore>();
    return store && store->getInt(keys::LookInvert) != 0;
}

CFPPRotate::Look CFPPRotate::lookInput(float dt) const {
    Look look;
    // The on-screen pad keeps its own rule: the rig turns by -(axis x speed x time).
    look.turn = -horizontal() * rotateSpeed * dt;
    const auto* controls = world().services().get<engine::VirtualControls>();
    if (controls && !tiltAxisName.empty()) {
        look.tilt = -controls->axis(tiltAxisName) * rotateSpeed * 0.5f * dt;
    }
    const auto* input = world().services().get<engine::Input>();
    if (!input) {
        return look;
    }
    // Sensitivity and inversion apply to the stick and the drags below, not to the pad above.
    const float gain = sensitivity();
    const float flip = inverted() ? -1.0f : 1.0f;
    // The right stick, turning the way it is pushed.
    const float stickX = engineAxis(*input, axisName);
    const float stickY = engineAxis(*input, tiltAxisName);
    if (std::abs(stickX) > kStickDeadZone) {
        look.turn += stickX * rotateSpeed * gain * dt;
    }
    if (std::abs(stickY) > kStickDeadZone) {
        look.tilt -= flip * stickY * rotateSpeed * 0.5f * gain * dt;
    }
    // Drags: the mouse with its right button anywhere, a finger or the left button on free
    // screen (what no on-screen control took).
    engine::Vec2 drag(0.0f);
    if (input->getMouseButton(1)) {
        drag += input->mouseDelta();
    }
    for (const engine::Pointer& p : input->pointers()) {
        // A pointer's first frame is left out, so touching down does not itself turn the view.
        if (p.active() && !p.claimed && !p.began) {
            drag += p.delta;
        }
    }
    // A drag is already the movement of this frame, so unlike the axes it is not multiplied by dt.
    look.turn += drag.x * degreesPerPixel * gain;
    look.tilt += flip * drag.y * degreesPerPixel * 0.5f * gain;
    return look;
}

void CFPPRotate::recentre(float dt) {
    const auto* mover = gameObject().getComponentInParent<engine::CharacterMover>();
    if (!mover || sinceLook_ < recentreDelay || recentreSpeed <= 0.0f) {
        return;
    }
    engine::Vec3 velocity = mover->velocity();
    velocity.y = 0.0f;
    const float speed = glm::length(velocity);
    if (speed < recentreFromSpeed) {
        return;
    }
    const float behind = headingOf(mover->transform().forward());
    const float error = engine::deltaAngle(heading_, behind);
    // Running towards the camera is a choice, not a drift: only swing after a cat that runs
    // away or across, faster the more it runs away.
    const float weight = std::max(0.0f, std::cos(glm::radians(error) * 0.5f) - 0.2f);
    const float step = recentreSpeed * weight * std::min(1.0f, speed / 6.0f) * dt;
    // The step is a limit, not a fixed amount, so the heading stops at the target instead of
    // swinging past it.
    heading_ += std::clamp(error, -step, step);
}

void CFPPRotate::apply() {
    transform().setRotation(engine::eulerDegrees({tilt_, heading_, 0.0f}));
}

void CFPPRotate::update() {
    const float dt = world().time().deltaTime;
    const Look look = lookInput(dt);
    hasInjected_ = false;
    // Any look input restarts the delay before recentre may act, and this must come before the
    // call below.
    if (look.turn != 0.0f || look.tilt != 0.0f) {
        sinceLook_ = 0.0f;
    } else {
        sinceLook_ += dt;
    }
    // Wraps the heading into -180 to 180, so 190 becomes -170 and long turning does not build up a
    // large number.
    heading_ = std::remainder(heading_ + look.turn, 360.0f);
    tilt_ = std::clamp(tilt_ + look.tilt, minTilt, maxTilt);
    recentre(dt);
    apply();
}

PROWL_COMPONENT(CFPPRotate) {
    t.field("rotateSpeed", &CFPPRotate::rotateSpeed)
        .field("axisName", &CFPPRotate::axisName)
        .field("tiltAxisName", &CFPPRotate::tiltAxisName)
        .field("degreesPerPixel", &CFPPRotate::degreesPerPixel)
        .field("minTilt", &CFPPRotate::minTilt)
        .field("maxTilt", &CFPPRotate::maxTilt)
        .field("recentreDelay", &CFPPRotate::recentreDelay)
        .field("recentreSpeed", &CFPPRotate::recentreSpeed)
        .field("recentreFromSpeed", &CFPPRotate::recentreFromSpeed);
}

} // namespace game
