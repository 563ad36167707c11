// Every frame's journal, applied to a fresh input frame by frame, must leave it exactly as the
// original: that is all a replay of the input has to go on.
#include "engine/core/log.h"
#include "engine/input/input.h"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Both inputs must begin their frames with the same step, because axis smoothing depends on it.
constexpr float kDt = 1.0f / 60.0f;

// Everything a reader of the input can see, as text, so two inputs compare in one line and a
// difference shows where it is.
std::string observed(const Input& in) {
    std::ostringstream out;
    // Nine significant digits tell any two different floats apart, so a rounding difference in a
    // replayed value cannot hide in the text.
    out.precision(9);
    out << "focus:" << in.focused() << ' ';
    for (int k = 0; k < kKeyCount; ++k) {
        // Idle keys are left out to keep the text short. A tap within one frame still appears,
        // since its down and up flags are set though the key is not held.
        if (in.getKey(k) || in.getKeyDown(k) || in.getKeyUp(k)) {
            out << "key" << k << ':' << in.getKey(k) << in.getKeyDown(k) << in.getKeyUp(k) << ' ';
        }
    }
    for (int b = 0; b < 5; ++b) {
        out << "mouse" << b << ':' << in.getMouseButton(b) << in.getMouseButtonDown(b)
            << in.getMouseButtonUp(b) << ' ';
    }
    out << "at " << in.mousePosition().x << ',' << in.mousePosition().y << " moved "
        << in.mouseDelta().x << ',' << in.mouseDelta().y << " wheel " << in.scrollDelta()
        << " screen " << in.screenSize().x << 'x' << in.screenSize().y << '\n';
    // The claimed flag is part of the text, so a caller comparing two inputs has to bring their
    // claims into line first.
    for (const Pointer& p : in.pointers()) {
        out << "pointer" << p.id << ' ' << p.position.x << ',' << p.position.y << " from "
            << p.startPosition.x << ',' << p.startPosition.y << " by " << p.delta.x << ','
            << p.delta.y << " phase " << static_cast<int>(p.phase) << p.isMouse << p.began
            << p.claimed << '\n';
    }
    out << "touches " << in.touchCount() << " pads " << in.gamepadCount() << '\n';
    for (int b = 0; b < kGamepadButtonCount; ++b) {
        const auto button = static_cast<GamepadButton>(b);
        out << in.getGamepadButton(button) << in.getGamepadButtonDown(button)
            << in.getGamepadButtonUp(button);
    }
    for (int a = 0; a < kGamepadAxisCount; ++a) {
        out << ' ' << in.gamepadAxis(static_cast<GamepadAxis>(a));
    }
    // Named axes and buttons are derived from the raw state above. Printing them too catches
    // smoothing or binding state that differs while the devices look alike.
    for (const AxisBinding& axis : in.map().axes) {
        out << '\n' << axis.name << ' ' << in.getAxis(axis.name) << ' ' << in.getAxisRaw(axis.name);
    }
    for (const ButtonBinding& button : in.map().buttons) {
        out << '\n'
            << button.name << ' ' << in.getButton(button.name) << in.getButtonDown(button.name)
            << in.getButtonUp(button.name);
    }
    return out.str();
}

// For a size change w and h are the new width and height; focus events leave them at zero.
SDL_Event windowEvent(Uint8 what, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

// Fills in the scancode and not the key symbol, so keys are told apart by physical position,
// whatever the keyboard layout.
SDL_Event keyEvent(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL_Event is a union, so the coordinates must be written through the member that belongs to the
// type: motion for moves, button for presses and releases.
SDL_Event mouseEvent(Uint32 type, int x, int y, Uint8 button = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
    }
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not pixels. All fingers share
// one touch device, so the finger id alone tells them apart.
SDL_Event fingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

using Frame = std::function<void(Input&)>;

// Each entry in frames holds the calls made within one frame, after beginFrame. An empty function
// is a frame without input, which shows that one-frame flags fade alike on both sides.
struct Case {
    const char* name;
    std::vector<Frame> frames;
};

std::vector<Case> cases() {
    return {
        {"keys: press, hold, tap, double press, unknown name",
         {[](Input& in) { in.pressKey("W"); },
          [](Input& in) {
              in.pressKey("W"); // already held
              in.pressKey("Space");
              in.releaseKey("Space");
              in.pressKey("NoSuchKey");
          },
          [](Input& in) { in.releaseKey("W"); }, [](Input&) {}}},
        {"mouse: moves, left as a finger, right button, wheel",
         {[](Input& in) {
              // The move comes before the press, so the mouse finger starts at (100.5, 200.25) and
              // has already moved on within its first frame. The fractions show up any rounding to
              // whole pixels.
              in.movePointer({100.5f, 200.25f});
              in.pointerDown(0);
              in.movePointer({110.0f, 190.0f});
          },
          [](Input& in) {
              in.movePointer({130.0f, 180.0f});
              in.pointerDown(1);
              in.scroll(-1.5f);
              in.scroll(0.25f);
          },
          [](Input& in) {
              in.pointerUp(0);
              in.pointerUp(1);
              in.pointerUp(7); // no such button
          },
          [](Input& in) {
              in.movePointer({1.0f, 2.0f});
          }}},
        {"touch: fingers down, moved, lifted, cancelled, pressed twice",
         {[](Input& in) {
              in.touchDown(41, {10.0f, 20.0f});
              in.touchDown(42, {300.0f, 400.0f});
              // Claims go by pointer id, not finger id: finger 41 takes id 0 and finger 42 takes
              // id 1, so this claims finger 42.
              in.claimPointer(1);
          },
          [](Input& in) {
              in.touchMove(41, {15.0f, 25.0f});
              in.touchDown(42, {305.0f, 395.0f}); // a finger already down moves
              in.touchMove(99, {0.0f, 0.0f});     // unknown finger
          },
          [](Input& in) {
              in.touchUp(41, {16.0f, 26.0f});
              in.touchCancel(42);
              in.touchDown(43, {50.0f, 60.0f});
              in.touchUp(43, {51.0f, 61.0f}); // a tap within one frame
          },
          [](Input&) {}}},
        {"pads: two pads, sticks, triggers past the line, unplugged while held",
         {[](Input& in) {
              in.connectGamepad(4);
              in.setGamepadAxis(GamepadAxis::LeftX, -0.75f, 4);
              in.setGamepadAxis(GamepadAxis::RightTrigger, 0.6f, 9); // connects pad 9
              in.setGamepadButton(GamepadButton::South, true, 4);
          },
          [](Input& in) {
              // Whether 0.45 counts as pressed depends on the 0.6 before it, so the replay must go
              // through the same values in the same order.
              in.setGamepadAxis(GamepadAxis::RightTrigger, 0.45f, 9); // still pressed
              in.setGamepadAxis(GamepadAxis::LeftY, 3.0f, 4);         // clamped
              in.setGamepadButton(GamepadButton::West, true, 9);
          },
          [](Input& in) {
              // Pad 9 goes while its trigger and West are still held, so both must be let go
              // without a release call of their own.
              in.disconnectGamepad(9);
              in.setGamepadButton(GamepadButton::South, false, 4);
          },
          [](Input& in) { in.disconnectGamepad(4); }}},
        {"screen size and letting go of everything",
         {[](Input& in) {
              in.setScreenSize(800, 600);
              in.setScreenSize(0, 600); // refused
              in.pressKey("Left Shift");
              in.movePointer({5.0f, 5.0f});
              in.pointerDown(0);
              in.touchDown(7, {1.0f, 1.0f});
              in.setGamepadButton(GamepadButton::North, true);
              // By now a key, the mouse, a finger, a pad button and a stick are all active, giving
              // the releaseAll of the next frame something of each kind to clear.
              in.setGamepadAxis(GamepadAxis::LeftX, 1.0f);
          },
          [](Input& in) { in.releaseAll(); }, [](Input&) {}}},
        {"SDL events: keys, repeats, mouse, wheel, fingers, resize, focus lost",
         {[](Input& in) {
              // The size has to come first, because finger fractions are turned into pixels with
              // it: (0.5, 0.25) of 1024 by 576 is (512, 144).
              in.handleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 576));
              in.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_D));
              in.handleEvent(mouseEvent(SDL_MOUSEMOTION, 40, 50));
              in.handleEvent(mouseEvent(SDL_MOUSEBUTTONDOWN, 41, 52, SDL_BUTTON_LEFT));
              in.handleEvent(fingerEvent(SDL_FINGERDOWN, 5, 0.5f, 0.25f));
          },
          [](Input& in) {
              in.handleEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_D, true)); // auto-repeat
              SDL_Event wheel{};
              wheel.type = SDL_MOUSEWHEEL;
              wheel.wheel.preciseY = 2.0f;
              wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
              in.handleEvent(wheel);
              in.handleEvent(fingerEvent(SDL_FINGERMOTION, 5, 0.55f, 0.3f));
              in.handleEvent(mouseEvent(SDL_MOUSEBUTTONDOWN, 42, 53, 99)); // unknown button
          },
          [](Input& in) {
              // Losing focus already lets go of the finger and the D key, so the finger lift here
              // and the key release in the next frame arrive for things no longer down.
              in.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
              in.handleEvent(fingerEvent(SDL_FINGERUP, 5, 0.6f, 0.3f));
          },
          [](Input& in) {
              in.handleEvent(keyEvent(SDL_KEYUP, SDL_SCANCODE_D));
              in.handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
          }}},
    };
}

} // namespace

TEST(InputJournal, AFramesJournalGivesAFreshInputTheSameState) {
    LogCapture quiet;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // New for each case but kept across its frames, so a small difference left by one frame
        // can still surface in a later one.
        Input played, replayed;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            played.beginFrame(kDt);
            c.frames[i](played);
            // The new frame must begin before the events are applied: beginFrame empties the
            // journal and ends the one-frame flags, and would wipe out what was just replayed.
            replayed.beginFrame(kDt);
            for (const InputEvent& e : played.journal()) {
                replayed.apply(e);
            }
            // Claims are the on-screen controls' doing; a replay's controls claim again.
            for (const Pointer& p : played.pointers()) {
                if (p.claimed) {
                    replayed.claimPointer(p.id);
                }
            }
            EXPECT_EQ(observed(replayed), observed(played));
            // Applied events are journaled too, as they were.
            EXPECT_EQ(replayed.journal(), played.journal());
        }
    }
}

TEST(InputJournal, KeepsTheFramesChangesOnceEach) {
    Input in;
    in.beginFrame(kDt);
    in.pressKey("W");
    in.pressKey("W");   // already down: nothing changes, nothing kept
    in.releaseAll();    // one event, not one per thing it lets go of
    in.releaseKey("W"); // already up
    // The button is already up, but pad 2 was not connected before, and a replay needs this event
    // to know of the pad.
    in.setGamepadButton(GamepadButton::West, false, 2); // connects the pad: kept
    in.setGamepadButton(GamepadButton::West, false, 2); // as it was
    // One SDL event gives two entries, the move to (3, 4) and then the press of button 1, so a
    // replay presses at the right place. SDL numbers the right button 3; here it is 1.
    in.handleEvent(mouseEvent(SDL_MOUSEBUTTONDOWN, 3, 4, SDL_BUTTON_RIGHT));
    const int w = keyCodeFromName("W");
    const int west = static_cast<int>(GamepadButton::West);
    const std::vector<InputEvent> expected = {
        InputEvent::key(w, true), InputEvent::releaseAll(), InputEvent::padButton(2, west, false),
        InputEvent::pointerMove(3.0f, 4.0f), InputEvent::mouseButton(1, true)};
    EXPECT_EQ(in.journal(), expected);
    in.beginFrame(kDt);
    EXPECT_TRUE(in.journal().empty());
}
