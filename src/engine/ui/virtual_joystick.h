#pragma once

#include "engine/ui/virtual_control.h"

namespace engine {

class CharacterMover;
class GameObject;

// What a joystick axis does by itself to the joystick's target each frame, in the target's own
// heading: turn about the vertical (degrees a second at full deflection) or move along its
// forward or right direction (units a second), through its CharacterMover when it has one.
enum class StickAction { None, Turn, MoveForward, MoveSideways };
template <> struct EnumNames<StickAction> {
    static constexpr std::array<std::string_view, 4> names{"None", "Turn", "MoveForward",
                                                           "MoveSideways"};
};

struct StickAxis {
    // The named axis the game reads (VirtualControls::axis) and, for the movement stick, the
    // engine input axis (keys, d-pad, pad stick) that drives it.
    std::string name;
    // Scales the action; the reported axis value stays in -1..1.
    float speed = 1.0f;
    StickAction action = StickAction::None;
    bool invert = false;

    template <class B> static void describe(B& b) {
        b.field("name", &StickAxis::name)
            .field("speed", &StickAxis::speed)
            .field("action", &StickAxis::action)
            .field("invert", &StickAxis::invert);
    }
};

// An on-screen joystick: a base disc with a knob dragged by a finger or the mouse that pressed
// inside its area, giving two axes in -1..1 (+Y up). Axis travel inside `deadZone` (fraction of
// full deflection, per axis) reads 0 and the rest is rescaled to 0..1. The movement stick is also
// driven by its axes' engine input axes while no pointer holds it, so keys and a pad work too.
// Moved and released notifications come from VirtualControls.
class VirtualJoystick : public VirtualControl {
public:
    StickAxis xAxis{.name = "Horizontal"};
    StickAxis yAxis{.name = "Vertical"};
    float deadZone = 0.1f;
    // Base radius and knob radius, layout units.
    float radius = 110.0f;
    float knobRadius = 50.0f;
    // Where a press takes the stick: a rectangle this size (layout units) centred on the base,
    // or the base disc when zero.
    Vec2 area{0.0f};
    bool movementStick = false;
    // Moved by the axes' actions; nothing moves without one.
    Handle<GameObject> target;
    // A dark base with a light rim and knob: readable over snow as over rock.
    Vec4 baseColour{0.06f, 0.08f, 0.11f, 0.5f};
    Vec4 knobColour{1.0f, 1.0f, 1.0f, 0.85f};

    // Axis values after the dead zone, -1..1, +Y up.
    Vec2 axes() const { return axes_; }
    float axisX() const { return axes_.x; }
    float axisY() const { return axes_.y; }
    // The knob's offset from the centre before the dead zone, length at most 1.
    Vec2 knob() const { return knob_; }
    bool moving() const { return moving_; }
    void setSpeeds(float horizontal, float vertical) {
        xAxis.speed = horizontal;
        yAxis.speed = vertical;
    }

    void onGui() override;

protected:
    friend class VirtualControls;
    bool hits(const Vec2& point, const Vec2& screen) const override;
    void registerWith(VirtualControls& controls) override;
    void unregisterFrom(VirtualControls& controls) override;

    // Reads the pointer or the keys into the axes; `scaledDt` drives the actions.
    void step(const Input& input, float scaledDt);
    void act(float scaledDt);

    Vec2 knob_{0.0f};
    Vec2 axes_{0.0f};
    bool moving_ = false;
};

} // namespace engine
