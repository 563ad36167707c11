/*
 * Stores what each connected pad holds and answers button and axis queries over all pads together.
 * The public setters note an event, then change one pad through padButton or padAxis, adding a pad
 * whose id is new. Held bits last until changed, while down and up bits record changes until
 * beginFrame clears them, so presses and releases are visible for one frame.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Gamepad state of Input, real or synthetic pads alike.

namespace {

// Triggers press as buttons past this pull and let go below the lower mark, so a trigger held
// near the line does not chatter.
constexpr float kTriggerPress = 0.5f;
constexpr float kTriggerRelease = 0.4f;

} // namespace

Input::Pad* Input::findPad(int id) {
    for (Pad& pad : pads_) {
        if (pad.id == id) {
            return &pad;
        }
    }
    return nullptr;
}

Input::Pad& Input::padFor(int id) {
    if (Pad* pad = findPad(id)) {
        return *pad;
    }
    Pad pad;
    pad.id = id;
    pads_.push_back(pad);
    return pads_.back();
}

// Ignores a repeat of the present state, so down and up mark only real changes. A press and
// release inside one frame leaves held false with both marks set.
void Input::padButton(Pad& pad, int button, bool down) {
    if (button < 0 || button >= kGamepadButtonCount || pad.held[button] == down) {
        return;
    }
    pad.held[button] = down;
    (down ? pad.down : pad.up)[button] = true;
}

void Input::padAxis(Pad& pad, int axis, float value) {
    // NaN would pass through clamp unchanged, so non-finite values are dropped and the old axis
    // value stays.
    if (axis < 0 || axis >= kGamepadAxisCount || !std::isfinite(value)) {
        return;
    }
    const bool trigger = axis == static_cast<int>(GamepadAxis::LeftTrigger) ||
                         axis == static_cast<int>(GamepadAxis::RightTrigger);
    value = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    pad.axes[axis] = value;
    if (trigger) {
        const int button = static_cast<int>(axis == static_cast<int>(GamepadAxis::LeftTrigger)
                                                ? GamepadButton::LeftTrigger
                                                : GamepadButton::RightTrigger);
        // Between the two marks nothing changes: pulls of 0.55, 0.45 and 0.38 press, keep and
        // release the button.
        if (value >= kTriggerPress) {
            padButton(pad, button, true);
        } else if (value < kTriggerRelease) {
            padButton(pad, button, false);
        }
    }
}

void Input::removePad(int id) {
    // Whatever it held counts as released this frame, so nothing stays stuck down.
    if (Pad* pad = findPad(id)) {
        // The up bits are included for a button let go earlier in the same frame; its mark would
        // vanish with the pad.
        releasedByRemoval_ |= pad->held | pad->up;
        std::erase_if(pads_, [&](const Pad& p) { return p.id == id; });
    }
}

bool Input::getGamepadButton(GamepadButton button) const {
    const int b = static_cast<int>(button);
    return b >= 0 && b < kGamepadButtonCount &&
           std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.held[b]; });
}

bool Input::getGamepadButtonDown(GamepadButton button) const {
    const int b = static_cast<int>(button);
    return b >= 0 && b < kGamepadButtonCount &&
           std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.down[b]; });
}

// A release counts only when no pad still holds the button: with South held on two pads, letting
// go of one reports nothing.
bool Input::getGamepadButtonUp(GamepadButton button) const {
    const int b = static_cast<int>(button);
    return b >= 0 && b < kGamepadButtonCount &&
           (releasedByRemoval_[b] ||
            std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.up[b]; })) &&
           !getGamepadButton(button);
}

float Input::gamepadAxis(GamepadAxis axis) const {
    const int a = static_cast<int>(axis);
    float v = 0.0f;
    if (a < 0 || a >= kGamepadAxisCount) {
        return v;
    }
    for (const Pad& pad : pads_) {
        // The pad pushed furthest wins, with no dead zone: -0.7 and 0.4 give -0.7.
        if (std::abs(pad.axes[a]) > std::abs(v)) {
            v = pad.axes[a];
        }
    }
    return v;
}

void Input::connectGamepad(int pad) {
    note(InputEvent::padConnect(pad, true));
    padFor(pad);
}

void Input::disconnectGamepad(int pad) {
    note(InputEvent::padConnect(pad, false));
    removePad(pad);
}

void Input::setGamepadAxis(GamepadAxis axis, float value, int pad) {
    note(InputEvent::padAxis(pad, static_cast<int>(axis), value));
    padAxis(padFor(pad), static_cast<int>(axis), value);
}

void Input::setGamepadButton(GamepadButton button, bool down, int pad) {
    const int b = static_cast<int>(button);
    // Looked up before padFor can add the pad: for an unknown id the call itself connects one, so
    // it is noted even if no button changes.
    const Pad* known = findPad(pad);
    // A button set to what it already is on a connected pad changes nothing: not journaled.
    if (!known || (b >= 0 && b < kGamepadButtonCount && known->held[b] != down)) {
        note(InputEvent::padButton(pad, b, down));
    }
    padButton(padFor(pad), b, down);
}

} // namespace engine
