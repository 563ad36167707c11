/*
 * Feeds SDL's events to the public entry points such as pressKey, touchDown and setGamepadAxis, so
 * real devices and synthetic input share one path into the state and the journal. handleEvent
 * drops duplicates, converts SDL's numbering and units to Input's, and then makes the call.
 * Controllers need more: openController stores an SDL handle on the pad whose id later events
 * carry, and that pad owns it until the device is removed or Input is destroyed.
 */
#include "engine/core/log.h"
#include "engine/input/input.h"

#include <SDL.h>
#include <string>

namespace engine {

// Translation of SDL's events into Input's state, and the game-controller devices behind pads.

static_assert(static_cast<int>(GamepadButton::South) == SDL_CONTROLLER_BUTTON_A);
static_assert(static_cast<int>(GamepadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
// handleEvent casts SDL's button and axis numbers straight to these enums, so reordering either
// one would bind the wrong control; these checks stop the build if an end shifts.
static_assert(static_cast<int>(GamepadAxis::LeftX) == SDL_CONTROLLER_AXIS_LEFTX);
static_assert(static_cast<int>(GamepadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

namespace {

// SDL counts left, middle, right from 1, while Input has right at 1 and middle at 2, so
// subtracting one would swap them. Results stay below kMouseButtons; -1 means a button Input does
// not track.
int mouseIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

// Finger ids are given per touch device, so the device is mixed in: finger 2 gives 2000011 on
// device 5 and 2000012 on device 6. Down, motion and up must all build the key this way to reach
// the same pointer.
std::int64_t fingerKey(SDL_TouchID touch, SDL_FingerID finger) {
    return static_cast<std::int64_t>(finger) * 1000003 + static_cast<std::int64_t>(touch);
}

} // namespace

// Pads connected synthetically have a null controller and nothing to close.
Input::~Input() {
    for (Pad& pad : pads_) {
        if (pad.controller) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
        }
    }
}

void Input::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        log(std::string("Input: cannot open game controller (") + SDL_GetError() + ")");
        return;
    }
    // The device index serves only for opening; axis, button and removal events name the pad by
    // this instance id.
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // SDL counts repeated opens of one device, so the close below gives back only the extra
    // reference and the pad's own handle keeps working.
    if (Pad* existing = findPad(id); existing && existing->controller) {
        // Already open: SDL reports pads present at start-up as added too.
        SDL_GameControllerClose(controller);
        return;
    }
    // Journaled as a connect of its id, so a replay has the same pad without the device.
    connectGamepad(id);
    padFor(id).controller = controller;
    const char* name = SDL_GameControllerName(controller);
    log(std::string("Input: gamepad connected: ") + (name ? name : "unnamed"));
}

void Input::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
        // A repeat arriving after releaseAll, with the key still physically down, would otherwise
        // count as a new press.
        if (!e.key.repeat) {
            pressKey(static_cast<int>(e.key.keysym.scancode));
        }
        break;
    case SDL_KEYUP:
        releaseKey(static_cast<int>(e.key.keysym.scancode));
        break;
    case SDL_MOUSEMOTION:
        // Touches reach us as finger events; SDL's mouse copies of them would count twice.
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            movePointer(Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID) {
            // pointerDown and pointerUp take no position, so the mouse is moved first to make the
            // click land where it happened.
            movePointer(Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            if (const int button = mouseIndex(e.button.button); button < 0) {
                break;
            } else if (e.type == SDL_MOUSEBUTTONDOWN) {
                pointerDown(button);
            } else {
                pointerUp(button);
            }
        }
        break;
    case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) {
            const float y = e.wheel.preciseY;
            // Flipped means the system reports reversed scrolling; negating gives the same sign
            // for the same wheel turn on every setup.
            scroll(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -y : y);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) {
            break; // the mouse pretending to be a finger; the mouse path covers it
        }
        // SDL gives finger positions as fractions of the window. With a 1280 by 720 screen, (0.5,
        // 0.25) becomes pixel (640, 180), so screen_ has to follow the window's size.
        const Vec2 at(e.tfinger.x * screen_.x, e.tfinger.y * screen_.y);
        const std::int64_t key = fingerKey(e.tfinger.touchId, e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            touchDown(key, at);
        } else if (e.type == SDL_FINGERMOTION) {
            touchMove(key, at);
        } else {
            touchUp(key, at);
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        openController(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // Here `which` is the instance id, not a device index as in the added event. The handle is
        // closed before disconnectGamepad, because `pad` points into pads_ and must not be used
        // once the pad is removed.
        if (Pad* pad = findPad(e.cdevice.which)) {
            if (pad->controller) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(pad->controller));
            }
            disconnectGamepad(e.cdevice.which);
            log("Input: gamepad disconnected");
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        // setGamepadAxis connects a pad it does not know, so without this check a late event from
        // a removed device would bring its pad back.
        if (findPad(e.caxis.which)) {
            setGamepadAxis(static_cast<GamepadAxis>(e.caxis.axis),
                           static_cast<float>(e.caxis.value) / 32767.0f, e.caxis.which);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (findPad(e.cbutton.which)) {
            setGamepadButton(static_cast<GamepadButton>(e.cbutton.button),
                             e.type == SDL_CONTROLLERBUTTONDOWN, e.cbutton.which);
        }
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            setScreenSize(e.window.data1, e.window.data2);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Key releases that happen while another window has the focus are not delivered here,
            // so anything still held would stay held.
            releaseAll();
            setFocused(false);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            setFocused(true);
        }
        break;
    default:
        break;
    }
}

} // namespace engine
