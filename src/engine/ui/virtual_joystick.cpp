/*
 * Turns a held pointer, or the named input axes, into a knob offset and two axis values, and can
 * move a target with them. In step() the data flows one way: raw deflection, knob limited to the
 * unit circle, inversion and dead zone, then act(). Drawing uses the knob and not the axes, so
 * inversion and the dead zone do not show on screen.
 */
#include "engine/ui/virtual_joystick.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/character_mover.h"
#include "engine/ui/virtual_controls.h"
#include "engine/ui/virtual_draw.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float applyDeadZone(float v, float deadZone) {
    // The cap of 0.99 keeps the divisor further down above zero. With a dead zone of 0.1, 0.55
    // becomes (0.55 - 0.1) / 0.9 = 0.5, and output starts from 0 at the edge with no jump.
    const float dz = std::clamp(deadZone, 0.0f, 0.99f);
    const float m = std::abs(v);
    if (!(m > dz)) { // NaN reads as centred too
        return 0.0f;
    }
    return std::copysign(std::min((m - dz) / (1.0f - dz), 1.0f), v);
}

// Shortens without turning: (2, 0) becomes (1, 0). A vector with a NaN or infinite length becomes
// centred instead of spreading into the axes.
Vec2 clampToUnit(Vec2 v) {
    const float len = glm::length(v);
    if (!std::isfinite(len)) {
        return Vec2(0.0f);
    }
    return len > 1.0f ? v / len : v;
}

float keyAxis(const Input& input, const std::string& name) {
    return !name.empty() && input.hasAxis(name) ? input.getAxis(name) : 0.0f;
}
} // namespace

bool VirtualJoystick::hits(const Vec2& point, const Vec2& screen) const {
    const float s = pixelsPerUnit(screen);
    const Vec2 d = point - centre(screen);
    if (area.x > 0.0f && area.y > 0.0f) {
        return std::abs(d.x) <= 0.5f * area.x * s && std::abs(d.y) <= 0.5f * area.y * s;
    }
    return glm::length(d) <= radius * s;
}

void VirtualJoystick::registerWith(VirtualControls& controls) {
    controls.add(*this);
}

void VirtualJoystick::unregisterFrom(VirtualControls& controls) {
    controls.remove(*this);
}

void VirtualJoystick::step(const Input& input, float scaledDt) {
    Vec2 raw(0.0f);
    if (pointer_ >= 0) {
        const Pointer* p = input.pointer(pointer_);
        if (p == nullptr || !p->active()) {
            pointer_ = -1; // a lifted finger lets the knob spring back at once
        } else {
            const Vec2 screen = input.screenSize();
            const float r = radius * pixelsPerUnit(screen);
            const Vec2 d = p->position - centre(screen);
            // Pixels run down while the axes run up, hence the minus on y.
            raw = r > 0.0f ? Vec2(d.x / r, -d.y / r) : Vec2(0.0f);
        }
    }
    // Tested again rather than as an else, so keys take over in the same frame the finger lifts.
    if (pointer_ < 0 && movementStick) {
        raw = {keyAxis(input, xAxis.name), keyAxis(input, yAxis.name)};
    }
    knob_ = clampToUnit(raw);
    axes_ = {applyDeadZone(xAxis.invert ? -knob_.x : knob_.x, deadZone),
             applyDeadZone(yAxis.invert ? -knob_.y : knob_.y, deadZone)};
    act(scaledDt);
}

// X is handled before Y, so a turn on X already changes the heading that a forward move on Y uses
// in the same frame. A zero or negative scaledDt moves nothing.
void VirtualJoystick::act(float scaledDt) {
    GameObject* moved = target.get();
    if (moved == nullptr || scaledDt <= 0.0f) {
        return;
    }
    Transform& t = moved->transform();
    CharacterMover* mover = moved->getComponent<CharacterMover>();
    const StickAxis* const axes[2] = {&xAxis, &yAxis};
    const float values[2] = {axes_.x, axes_.y};
    for (int i = 0; i < 2; ++i) {
        const float amount = values[i] * axes[i]->speed * scaledDt;
        if (amount == 0.0f || axes[i]->action == StickAction::None) {
            continue;
        }
        if (axes[i]->action == StickAction::Turn) {
            t.rotate(Vec3(0.0f, amount, 0.0f), Space::World);
            continue;
        }
        Vec3 dir = axes[i]->action == StickAction::MoveForward ? t.forward() : t.right();
        // Flattened and renormalised so a pitched target keeps its full ground speed; one facing
        // straight up or down has no ground heading and is skipped.
        dir.y = 0.0f;
        const float len = glm::length(dir);
        if (len < 1e-6f) {
            continue;
        }
        const Vec3 motion = dir / len * amount;
        // A switched-off mover is bypassed and the position set directly.
        if (mover != nullptr && mover->isActiveAndEnabled()) {
            mover->move(motion);
        } else {
            t.setPosition(t.position() + motion);
        }
    }
}

void VirtualJoystick::onGui() {
    DrawTarget d;
    if (!drawTarget(d)) {
        return;
    }
    const float s = pixelsPerUnit(d.screen);
    const Vec2 c = centre(d.screen);
    // At full deflection the knob's centre sits on the base's rim.
    const Vec2 knobAt = c + Vec2(knob_.x, -knob_.y) * (radius * s);
    drawDisc(*d.overlay, c * d.scale, radius * s * d.scale, baseColour);
    drawRing(*d.overlay, c * d.scale, radius * s * d.scale, 4.0f * s * d.scale,
             Vec4(Vec3(knobColour), knobColour.a * 0.8f));
    const float knob = knobRadius * s * d.scale;
    drawDisc(*d.overlay, knobAt * d.scale, knob, knobColour);
    drawRing(*d.overlay, knobAt * d.scale, knob, std::max(2.0f, knob * 0.12f),
             Vec4(Vec3(baseColour), 0.8f));
}

PROWL_COMPONENT(VirtualJoystick) {
    t.base<VirtualControl>()
        .field("xAxis", &VirtualJoystick::xAxis)
        .field("yAxis", &VirtualJoystick::yAxis)
        .field("deadZone", &VirtualJoystick::deadZone)
        .field("radius", &VirtualJoystick::radius)
        .field("knobRadius", &VirtualJoystick::knobRadius)
        .field("area", &VirtualJoystick::area)
        .field("movementStick", &VirtualJoystick::movementStick)
        .field("target", &VirtualJoystick::target)
        .field("baseColour", &VirtualJoystick::baseColour)
        .field("knobColour", &VirtualJoystick::knobColour);
}

} // namespace engine
