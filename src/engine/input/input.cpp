/*
 * Turns key, mouse and pad state into named axes and buttons, and keeps the frame's record of
 * input events. beginFrame clears the marks that last one frame, so it has to run before the
 * frame's events arrive; the setters or apply then change the state, and the queries read it.
 * Bindings live in map_ by name, and resolve turns them into the key codes the queries use, so a
 * change to map_ takes effect only through resolve. Smoothed axis values advance once per frame,
 * at the first getAxis or, failing that, at the next beginFrame.
 */
#include "engine/input/input.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Compares magnitudes but keeps the sign: 0.3 and -0.8 give -0.8. On a tie the first argument
// wins.
float strongest(float a, float b) {
    return std::abs(b) > std::abs(a) ? b : a;
}

} // namespace

Input::Input(InputMap map) : map_(std::move(map)) {
    resolve();
}

void Input::setMap(InputMap map) {
    map_ = std::move(map);
    resolve();
}

// Replaces the axis of the same name, or adds a new one. Either way resolve rebuilds the whole
// list, so the smoothed values of the other axes are not carried over either.
void Input::defineAxis(AxisBinding axis) {
    auto it = std::find_if(map_.axes.begin(), map_.axes.end(),
                           [&](const AxisBinding& a) { return a.name == axis.name; });
    if (it != map_.axes.end()) {
        *it = std::move(axis);
    } else {
        map_.axes.push_back(std::move(axis));
    }
    resolve();
}

void Input::defineButton(ButtonBinding button) {
    auto it = std::find_if(map_.buttons.begin(), map_.buttons.end(),
                           [&](const ButtonBinding& b) { return b.name == button.name; });
    if (it != map_.buttons.end()) {
        *it = std::move(button);
    } else {
        map_.buttons.push_back(std::move(button));
    }
    resolve();
}

std::vector<int> Input::resolveKeys(const std::vector<std::string>& names,
                                    const std::string& owner) {
    std::vector<int> codes;
    for (const std::string& name : names) {
        const int code = keyCodeFromName(name);
        // An unknown name is logged and left out, so the binding still works through its other
        // keys and the queries never see a negative code.
        if (code < 0) {
            log("Input: '" + owner + "' names unknown key '" + name + "'");
        } else {
            codes.push_back(code);
        }
    }
    return codes;
}

// Rebuilds both lists from map_, which ends the life of any pointer that findAxis or findButton
// returned earlier.
void Input::resolve() {
    axes_.clear();
    for (const AxisBinding& b : map_.axes) {
        axes_.push_back(
            {b, resolveKeys(b.positiveKeys, b.name), resolveKeys(b.negativeKeys, b.name)});
    }
    buttons_.clear();
    for (const ButtonBinding& b : map_.buttons) {
        buttons_.push_back({b, resolveKeys(b.keys, b.name)});
    }
}

void Input::beginFrame(float deltaTime) {
    journal_.clear();
    // No getAxis call stepped the axes last frame, so do it now. This must come before dt_ is
    // overwritten below, because the step belongs to the old frame's length; without it an axis
    // would stand still in frames where nobody reads it.
    if (stepPending_) {
        stepAxes();
    }
    keysDown_.reset();
    keysUp_.reset();
    std::fill(std::begin(mouseDown_), std::end(mouseDown_), false);
    std::fill(std::begin(mouseUp_), std::end(mouseUp_), false);
    mouseDelta_ = Vec2(0.0f);
    wheel_ = 0.0f;
    for (Pad& pad : pads_) {
        pad.down.reset();
        pad.up.reset();
    }
    releasedByRemoval_.reset();
    // Pointers that ended stay in the list for the rest of their frame so that their last phase
    // can be read, and go here. The remaining ones start as stationary until an event moves them.
    std::erase_if(pointers_, [](const Pointer& p) { return !p.active(); });
    for (Pointer& p : pointers_) {
        p.phase = PointerPhase::Stationary;
        p.delta = Vec2(0.0f);
        p.began = false;
    }
    // A negative time would make the axis steps negative, so it counts as zero.
    dt_ = std::max(deltaTime, 0.0f);
    stepPending_ = true;
}

void Input::setScreenSize(int width, int height) {
    note(InputEvent::screenSize(width, height));
    // A size with a zero or negative side is noted but leaves the last usable size in place.
    if (width > 0 && height > 0) {
        screen_ = Vec2(static_cast<float>(width), static_cast<float>(height));
    }
}

void Input::setFocused(bool focused) {
    if (focused != focused_) {
        note(InputEvent::focus(focused));
        focused_ = focused;
    }
}

// Lets go of keys, mouse buttons, pointers and pads, while the pads stay connected. The keys and
// pad buttons go through keyChange and padButton, which set the up marks but note nothing, so the
// single ReleaseAll event stands for all of them when it is applied again.
void Input::releaseAll() {
    note(InputEvent::releaseAll());
    for (int k = 0; k < kKeyCount; ++k) {
        if (keysHeld_[k]) {
            keyChange(k, false);
        }
    }
    for (int b = 0; b < kMouseButtons; ++b) {
        if (mouseHeld_[b]) {
            mouseButton(b, false);
        }
    }
    for (Pointer& p : pointers_) {
        if (p.active()) {
            p.phase = PointerPhase::Canceled;
        }
    }
    fingerIds_.clear();
    mousePointer_ = -1;
    for (Pad& pad : pads_) {
        for (int b = 0; b < kGamepadButtonCount; ++b) {
            if (pad.held[b]) {
                padButton(pad, b, false);
            }
        }
        // Sticks and triggers are zeroed directly; the trigger buttons were already let go in the
        // loop above, so padAxis is not needed.
        std::fill(std::begin(pad.axes), std::end(pad.axes), 0.0f);
    }
}

void Input::warnOnce(const std::string& what) const {
    // insert reports true only for a text not yet in the set, so a query repeated every frame logs
    // its mistake once.
    if (warned_.insert(what).second) {
        log("Input: " + what);
    }
}

// Keys ---------------------------------------------------------------------------------------

int Input::keyCode(std::string_view name) const {
    const int code = keyCodeFromName(name);
    if (code < 0) {
        warnOnce("no key named '" + std::string(name) + "'");
    }
    return code;
}

bool Input::getKey(int code) const {
    return code >= 0 && code < kKeyCount && keysHeld_[code];
}
bool Input::getKeyDown(int code) const {
    return code >= 0 && code < kKeyCount && keysDown_[code];
}
bool Input::getKeyUp(int code) const {
    return code >= 0 && code < kKeyCount && keysUp_[code];
}
bool Input::getKey(std::string_view name) const {
    return getKey(keyCode(name));
}
bool Input::getKeyDown(std::string_view name) const {
    return getKeyDown(keyCode(name));
}
bool Input::getKeyUp(std::string_view name) const {
    return getKeyUp(keyCode(name));
}

// Counts keyboard keys and mouse buttons; pad buttons do not count.
bool Input::anyKey() const {
    return keysHeld_.any() ||
           std::any_of(std::begin(mouseHeld_), std::end(mouseHeld_), [](bool b) { return b; });
}

bool Input::anyKeyDown() const {
    return keysDown_.any() ||
           std::any_of(std::begin(mouseDown_), std::end(mouseDown_), [](bool b) { return b; });
}

// A repeated press of a held key changes nothing, so it sets no new down mark. A press and release
// in one frame leave the key up with both marks set, so a short tap is still seen.
void Input::keyChange(int code, bool down) {
    if (code < 0 || code >= kKeyCount || keysHeld_[code] == down) {
        return;
    }
    keysHeld_[code] = down;
    (down ? keysDown_ : keysUp_)[code] = true;
}

void Input::pressKey(int code) {
    // Tested before keyChange alters the held state, so only real changes are noted.
    if (code >= 0 && code < kKeyCount && !keysHeld_[code]) {
        note(InputEvent::key(code, true));
    }
    keyChange(code, true);
}

void Input::releaseKey(int code) {
    if (code >= 0 && code < kKeyCount && keysHeld_[code]) {
        note(InputEvent::key(code, false));
    }
    keyChange(code, false);
}

void Input::pressKey(std::string_view name) {
    pressKey(keyCode(name));
}

void Input::releaseKey(std::string_view name) {
    releaseKey(keyCode(name));
}

// Feeds an event through the same public setters that live input uses, so an applied event is
// noted in this frame's journal too.
void Input::apply(const InputEvent& e) {
    using Kind = InputEvent::Kind;
    switch (e.kind) {
    case Kind::KeyDown:
        pressKey(e.code);
        break;
    case Kind::KeyUp:
        releaseKey(e.code);
        break;
    case Kind::PointerMove:
        movePointer(Vec2(e.x, e.y));
        break;
    case Kind::MouseDown:
        pointerDown(e.code);
        break;
    case Kind::MouseUp:
        pointerUp(e.code);
        break;
    case Kind::Scroll:
        scroll(e.x);
        break;
    case Kind::TouchDown:
        touchDown(e.finger, Vec2(e.x, e.y));
        break;
    case Kind::TouchMove:
        touchMove(e.finger, Vec2(e.x, e.y));
        break;
    case Kind::TouchUp:
        touchUp(e.finger, Vec2(e.x, e.y));
        break;
    case Kind::TouchCancel:
        touchCancel(e.finger);
        break;
    case Kind::PadConnect:
        connectGamepad(e.pad);
        break;
    case Kind::PadDisconnect:
        disconnectGamepad(e.pad);
        break;
    case Kind::PadAxis:
        setGamepadAxis(static_cast<GamepadAxis>(e.code), e.x, e.pad);
        break;
    case Kind::PadButton:
        setGamepadButton(static_cast<GamepadButton>(e.code), e.down, e.pad);
        break;
    case Kind::ScreenSize:
        // This event carries the width in code and the height in pad.
        setScreenSize(e.code, e.pad);
        break;
    case Kind::ReleaseAll:
        releaseAll();
        break;
    case Kind::Focus:
        setFocused(e.down);
        break;
    case Kind::Count:
        break;
    }
}

// Axes and buttons -----------------------------------------------------------------------------

const Input::Axis* Input::findAxis(std::string_view name) const {
    for (const Axis& a : axes_) {
        if (a.binding.name == name) {
            return &a;
        }
    }
    warnOnce("no axis named '" + std::string(name) + "'");
    return nullptr;
}

const Input::Button* Input::findButton(std::string_view name) const {
    for (const Button& b : buttons_) {
        if (b.binding.name == name) {
            return &b;
        }
    }
    warnOnce("no button named '" + std::string(name) + "'");
    return nullptr;
}

// Asks without the warning that findAxis logs for a missing name.
bool Input::hasAxis(std::string_view name) const {
    return std::any_of(axes_.begin(), axes_.end(),
                       [&](const Axis& a) { return a.binding.name == name; });
}

bool Input::hasButton(std::string_view name) const {
    return std::any_of(buttons_.begin(), buttons_.end(),
                       [&](const Button& b) { return b.binding.name == name; });
}

// Gives -1, 0 or 1. Several inputs held on one side still count as 1, and both sides held together
// cancel to 0.
float Input::digital(const Axis& axis) const {
    auto held = [&](const std::vector<int>& keys, const std::vector<GamepadButton>& buttons) {
        return std::any_of(keys.begin(), keys.end(), [&](int k) { return keysHeld_[k]; }) ||
               std::any_of(buttons.begin(), buttons.end(),
                           [&](GamepadButton b) { return getGamepadButton(b); });
    };
    float v = 0.0f;
    if (held(axis.positive, axis.binding.positiveButtons)) {
        v += 1.0f;
    }
    if (held(axis.negative, axis.binding.negativeButtons)) {
        v -= 1.0f;
    }
    return v;
}

float Input::analog(const Axis& axis) const {
    const AxisBinding& b = axis.binding;
    float v = 0.0f;
    if (b.stick) {
        // The upper limit keeps the divisor below at 0.05 or more, even for a dead zone of 1.
        const float dead = std::clamp(b.deadZone, 0.0f, 0.95f);
        for (const Pad& pad : pads_) {
            const float raw = pad.axes[static_cast<int>(*b.stick)];
            const float mag = std::abs(raw);
            if (mag > dead) {
                // Rescales the travel beyond the dead zone to start at 0, so there is no jump at
                // its edge: with a dead zone of 0.2, a raw -0.6 gives 0.4 / 0.8 = 0.5, then -0.5
                // with its sign back.
                float s = std::copysign((mag - dead) / (1.0f - dead), raw);
                s *= (b.invertStick ? -1.0f : 1.0f) * b.stickScale;
                v = strongest(v, s);
            }
        }
    }
    switch (b.mouse) {
    case MouseMotion::X:
        v = strongest(v, mouseDelta_.x * b.mouseScale);
        break;
    case MouseMotion::Y:
        // The sign is flipped: a delta y of -4 at scale 0.5 gives 2. Mouse motion is not limited
        // to -1..1.
        v = strongest(v, -mouseDelta_.y * b.mouseScale);
        break;
    case MouseMotion::Wheel:
        v = strongest(v, wheel_ * b.mouseScale);
        break;
    case MouseMotion::None:
        break;
    }
    return v;
}

// Moves each axis towards what its keys and buttons ask for, by sensitivity while one side is held
// and by gravity back to 0. With sensitivity 3 and a frame of 0.02 s, a held key gives 0.06, then
// 0.12. It is const because getAxis calls it while reading.
void Input::stepAxes() const {
    stepPending_ = false;
    for (const Axis& axis : axes_) {
        const AxisBinding& b = axis.binding;
        const float target = digital(axis);
        float& v = axis.value;
        if (target != 0.0f) {
            // The product is negative only when the value lies on the other side: snapping goes
            // from -0.6 to 0 first, instead of travelling back through the whole range.
            if (b.snap && v * target < 0.0f) {
                v = 0.0f;
            }
            v = moveTowards(v, target, b.sensitivity * dt_);
        } else {
            v = moveTowards(v, 0.0f, b.gravity * dt_);
        }
    }
}

float Input::getAxis(std::string_view name) const {
    const Axis* axis = findAxis(name);
    if (!axis) {
        return 0.0f;
    }
    // Waiting for the first read lets the frame's events count. Later reads in the frame do not
    // step again, so the key part stays the same however often it is asked for.
    if (stepPending_) {
        stepAxes();
    }
    return strongest(axis->value, analog(*axis));
}

// Skips the smoothing and reads the keys as they are now, so it neither needs nor triggers the
// frame's step.
float Input::getAxisRaw(std::string_view name) const {
    const Axis* axis = findAxis(name);
    return axis ? strongest(digital(*axis), analog(*axis)) : 0.0f;
}

bool Input::getButton(std::string_view name) const {
    const Button* b = findButton(name);
    if (!b) {
        return false;
    }
    return std::any_of(b->keys.begin(), b->keys.end(), [&](int k) { return keysHeld_[k]; }) ||
           std::any_of(b->binding.buttons.begin(), b->binding.buttons.end(),
                       [&](GamepadButton g) { return getGamepadButton(g); }) ||
           std::any_of(b->binding.mouseButtons.begin(), b->binding.mouseButtons.end(),
                       [&](int m) { return getMouseButton(m); });
}

// True when any bound input went down this frame, even if another one already held the button;
// getButtonUp, in contrast, waits until all are let go.
bool Input::getButtonDown(std::string_view name) const {
    const Button* b = findButton(name);
    if (!b) {
        return false;
    }
    return std::any_of(b->keys.begin(), b->keys.end(), [&](int k) { return keysDown_[k]; }) ||
           std::any_of(b->binding.buttons.begin(), b->binding.buttons.end(),
                       [&](GamepadButton g) { return getGamepadButtonDown(g); }) ||
           std::any_of(b->binding.mouseButtons.begin(), b->binding.mouseButtons.end(),
                       [&](int m) { return getMouseButtonDown(m); });
}

bool Input::getButtonUp(std::string_view name) const {
    const Button* b = findButton(name);
    if (!b) {
        return false;
    }
    const bool released =
        std::any_of(b->keys.begin(), b->keys.end(), [&](int k) { return keysUp_[k]; }) ||
        std::any_of(b->binding.buttons.begin(), b->binding.buttons.end(),
                    [&](GamepadButton g) { return getGamepadButtonUp(g); }) ||
        std::any_of(b->binding.mouseButtons.begin(), b->binding.mouseButtons.end(),
                    [&](int m) { return getMouseButtonUp(m); });
    // Still held through another of its inputs: not let go yet.
    return released && !getButton(name);
}

} // namespace engine
