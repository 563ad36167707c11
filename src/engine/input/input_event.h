#pragma once

#include <cstdint>

namespace engine {

// One primitive change of input, as one call of Input's entry points makes it. Input keeps the
// events of the current frame in order (its journal); applying them to another Input in the same
// order gives it the same state, which is what recordings and replays are made of.
struct InputEvent {
    enum class Kind : std::uint8_t {
        KeyDown,       // code: key code
        KeyUp,         // code: key code
        PointerMove,   // x, y: mouse position
        MouseDown,     // code: mouse button
        MouseUp,       // code: mouse button
        Scroll,        // x: notches
        TouchDown,     // finger, x, y
        TouchMove,     // finger, x, y
        TouchUp,       // finger, x, y
        TouchCancel,   // finger
        PadConnect,    // pad
        PadDisconnect, // pad
        PadAxis,       // pad, code: axis, x: value
        PadButton,     // pad, code: button, down
        ScreenSize,    // code: width, pad: height
        ReleaseAll,
        Focus, // down: the window has the keyboard focus
        Count
    };

    Kind kind = Kind::KeyDown;
    bool down = false;
    std::int32_t code = 0;
    std::int32_t pad = 0;
    std::int64_t finger = 0;
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const InputEvent&) const = default;

    static InputEvent key(int code, bool down) {
        return {down ? Kind::KeyDown : Kind::KeyUp, down, code, 0, 0, 0.0f, 0.0f};
    }
    static InputEvent pointerMove(float x, float y) {
        return {Kind::PointerMove, false, 0, 0, 0, x, y};
    }
    static InputEvent mouseButton(int button, bool down) {
        return {down ? Kind::MouseDown : Kind::MouseUp, down, button, 0, 0, 0.0f, 0.0f};
    }
    static InputEvent scroll(float notches) {
        return {Kind::Scroll, false, 0, 0, 0, notches, 0.0f};
    }
    static InputEvent touch(Kind kind, std::int64_t finger, float x, float y) {
        return {kind, false, 0, 0, finger, x, y};
    }
    static InputEvent padConnect(int pad, bool connected) {
        return {connected ? Kind::PadConnect : Kind::PadDisconnect, false, 0, pad, 0, 0.0f, 0.0f};
    }
    static InputEvent padAxis(int pad, int axis, float value) {
        return {Kind::PadAxis, false, axis, pad, 0, value, 0.0f};
    }
    static InputEvent padButton(int pad, int button, bool down) {
        return {Kind::PadButton, down, button, pad, 0, 0.0f, 0.0f};
    }
    static InputEvent screenSize(int width, int height) {
        return {Kind::ScreenSize, false, width, height, 0, 0.0f, 0.0f};
    }
    static InputEvent releaseAll() { return {Kind::ReleaseAll, false, 0, 0, 0, 0.0f, 0.0f}; }
    static InputEvent focus(bool has) { return {Kind::Focus, has, 0, 0, 0, 0.0f, 0.0f}; }
};

} // namespace engine
