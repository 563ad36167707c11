/*
 * Checks what an Input reports after keys, pads, the mouse, touches or SDL events change it. The
 * tests share one rhythm: beginFrame ends the flags and movement of the last frame, calls or
 * events then change the state, and the getters show the result at once, both by device and by the
 * named axes and buttons of the default bindings. Held state lasts across frames, while down and
 * up last for one.
 */
#include "engine/core/log.h"
#include "engine/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kDt = 0.1f;

struct Flags {
    bool held, down, up;
};

// Gathers the three answers for one key, so a step can be compared with a row of its table.
Flags keyFlags(const Input& in, const char* key) {
    return {in.getKey(key), in.getKeyDown(key), in.getKeyUp(key)};
}

} // namespace

TEST(InputKeys, PressHoldReleaseAcrossFrames) {
    Input in;
    struct Step {
        const char* action; // "press", "release", "tap" (both in one frame) or ""
        Flags expect;
    };
    // The steps build on one another: the release row needs the key held by the rows before it. In
    // a tap both edges show although held is already false.
    const Step steps[] = {
        {"press", {true, true, false}},    {"", {true, false, false}},
        {"release", {false, false, true}}, {"", {false, false, false}},
        {"tap", {false, true, true}},      {"", {false, false, false}},
    };
    for (const Step& s : steps) {
        in.beginFrame(kDt);
        const std::string action = s.action;
        if (action == "press" || action == "tap") {
            in.pressKey("Space");
        }
        if (action == "release" || action == "tap") {
            in.releaseKey("space"); // names match without case
        }
        const Flags f = keyFlags(in, "Space");
        EXPECT_EQ(f.held, s.expect.held) << action;
        EXPECT_EQ(f.down, s.expect.down) << action;
        EXPECT_EQ(f.up, s.expect.up) << action;
        // Jump is bound to Space by default, so the named button must follow the key through each
        // step.
        EXPECT_EQ(in.getButton("Jump"), s.expect.held) << action;
        EXPECT_EQ(in.getButtonDown("Jump"), s.expect.down) << action;
    }
}

TEST(InputKeys, NamesAndSdlEventsAgree) {
    // Spaces, underscores and case do not matter in a name, and some keys have several names; a
    // result below zero would mean an unknown one.
    for (const char* name : {"A", "Left Shift", "LeftShift", "left_ctrl", "F12", "Enter", "Esc",
                             "UpArrow", "Alpha1", "Keypad Enter"}) {
        EXPECT_GE(keyCodeFromName(name), 0) << name;
    }
    EXPECT_EQ(keyCodeFromName("Enter"), keyCodeFromName("Return"));
    EXPECT_EQ(keyCodeFromName("Alpha1"), keyCodeFromName("1"));

    Input in;
    in.beginFrame(kDt);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_LSHIFT;
    in.handleEvent(e);
    EXPECT_TRUE(in.getKeyDown("Left Shift"));
    EXPECT_TRUE(in.getButton("Sprint"));
    in.beginFrame(kDt);
    e.key.repeat = 1; // auto-repeat is not a new press
    in.handleEvent(e);
    EXPECT_FALSE(in.getKeyDown("Left Shift"));
    // Losing focus lets go of everything.
    e.type = SDL_WINDOWEVENT;
    // SDL_Event is a union, so from here its contents are read as a window event and the key
    // fields set above no longer count.
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    in.handleEvent(e);
    EXPECT_FALSE(in.getKey("Left Shift"));
    EXPECT_TRUE(in.getButtonUp("Sprint"));
}

TEST(InputNames, UnknownNamesLogOnceAndReadZero) {
    Input in;
    in.beginFrame(kDt);
    LogCapture capture;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(in.getAxis("Strafe"), 0.0f);
        EXPECT_EQ(in.getAxisRaw("Strafe"), 0.0f);
        EXPECT_FALSE(in.getButton("Roar"));
        EXPECT_FALSE(in.getKey("NoSuchKey"));
    }
    // Six reads name Strafe, three smoothed and three raw, yet there is one message: both getters
    // share the record of what was reported.
    EXPECT_EQ(capture.count("Strafe"), 1u);
    EXPECT_EQ(capture.count("Roar"), 1u);
    EXPECT_EQ(capture.count("NoSuchKey"), 1u);
    // A bad key name is reported when the button is defined, and the good key beside it still
    // works.
    in.defineButton({.name = "Roar", .keys = {"R", "Bogus"}});
    EXPECT_EQ(capture.count("Bogus"), 1u);
    in.pressKey("R");
    EXPECT_TRUE(in.getButtonDown("Roar"));
}

TEST(InputAxes, DigitalAxisEasesSnapsAndFallsBack) {
    Input in;
    // Sensitivity and gravity 3 per second, 0.1 s frames.
    struct Frame {
        const char* press;
        const char* release;
        float smooth, raw;
    };
    // Each frame moves the value by 3 * 0.1 = 0.3 towards the raw one, stopping at 1. Going from D
    // to A drops 1.0 to 0 and then steps to -0.3. Left is never released, so Right brings the raw
    // value to 0 and the smooth one eases back to it.
    const Frame frames[] = {
        {"D", nullptr, 0.3f, 1.0f},      {nullptr, nullptr, 0.6f, 1.0f},
        {nullptr, nullptr, 0.9f, 1.0f},  {nullptr, nullptr, 1.0f, 1.0f},
        {"A", "D", -0.3f, -1.0f}, // snaps through 0 on a direction change
        {nullptr, "A", 0.0f, 0.0f},      {"Left", nullptr, -0.3f, -1.0f},
        {"Right", nullptr, -0.0f, 0.0f}, // both ways at once cancel
    };
    for (const Frame& f : frames) {
        // Keys change after beginFrame, yet the read below already includes them, so a frame's
        // step cannot be settled before its input has arrived.
        in.beginFrame(kDt);
        if (f.press) {
            in.pressKey(f.press);
        }
        if (f.release) {
            in.releaseKey(f.release);
        }
        EXPECT_NEAR(in.getAxis("Horizontal"), f.smooth, 1e-5f) << (f.press ? f.press : "-");
        EXPECT_EQ(in.getAxisRaw("Horizontal"), f.raw);
    }
}

TEST(InputAxes, AxisSmoothingStepsOncePerFrameEvenUnread) {
    Input in;
    in.beginFrame(kDt);
    in.pressKey("W");
    in.beginFrame(kDt); // first frame never read
    // Two frames of 0.3 each give 0.6; stepping on reads alone would give 0.3.
    EXPECT_NEAR(in.getAxis("Vertical"), 0.6f, 1e-5f);
    EXPECT_NEAR(in.getAxis("Vertical"), 0.6f, 1e-5f); // reading twice does not step twice
}

TEST(InputAxes, SticksAndMouseFeedTheSameNames) {
    Input in;
    in.beginFrame(kDt);
    struct Case {
        GamepadAxis axis;
        float value;
        const char* name;
        float expected;
    };
    const Case cases[] = {
        {GamepadAxis::LeftX, 1.0f, "Horizontal", 1.0f},
        {GamepadAxis::LeftX, 0.1f, "Horizontal", 0.0f}, // inside the dead zone
        {GamepadAxis::LeftX, -0.595f, "Horizontal", -0.5f},
        {GamepadAxis::LeftY, -1.0f, "Vertical", 1.0f}, // stick up is +Vertical
        {GamepadAxis::RightX, 0.595f, "Mouse X", 0.5f},
        {GamepadAxis::RightY, 1.0f, "Mouse Y", -1.0f},
    };
    for (const Case& c : cases) {
        in.setGamepadAxis(c.axis, c.value);
        EXPECT_NEAR(in.getAxis(c.name), c.expected, 1e-5f) << c.name << " " << c.value;
        EXPECT_NEAR(in.getAxisRaw(c.name), c.expected, 1e-5f) << c.name;
        // Back to rest, so that this stick does not add to the next case that reads the same name.
        in.setGamepadAxis(c.axis, 0.0f);
    }
    // No pad id was given in any case, so they all used the same default pad.
    EXPECT_EQ(in.gamepadCount(), 1);

    in.movePointer({100, 100});
    // Begins a new frame so the jump to (100, 100) does not count as movement. The next move is
    // (20, -10) pixels, which at 0.1 per pixel gives 2 and, with y turned round, 1.
    in.beginFrame(kDt);
    in.movePointer({120, 90});
    EXPECT_NEAR(in.getAxis("Mouse X"), 2.0f, 1e-5f);
    EXPECT_NEAR(in.getAxis("Mouse Y"), 1.0f, 1e-5f); // mouse up is +Mouse Y
    in.beginFrame(kDt);
    EXPECT_EQ(in.getAxis("Mouse X"), 0.0f);
}

TEST(InputGamepad, ButtonsTriggersAndUnplug) {
    Input in;
    in.beginFrame(kDt);
    in.setGamepadButton(GamepadButton::South, true, 7);
    EXPECT_TRUE(in.getButtonDown("Jump"));
    EXPECT_TRUE(in.getButtonDown("Submit"));
    in.setGamepadButton(GamepadButton::DpadRight, true, 7);
    EXPECT_EQ(in.getAxisRaw("Horizontal"), 1.0f);

    // The trigger fires past half way and lets go only below 0.4.
    const std::pair<float, bool> pulls[] = {
        {0.3f, false}, {0.6f, true}, {0.45f, true}, {0.2f, false}};
    // The order of the pulls matters: 0.45 is held only because 0.6 came before it.
    for (auto [pull, held] : pulls) {
        in.setGamepadAxis(GamepadAxis::RightTrigger, pull, 7);
        EXPECT_EQ(in.getButton("Fire1"), held) << pull;
    }

    // A new frame ends the down flags from the press, so the up flag below comes from the
    // unplugging alone.
    in.beginFrame(kDt);
    in.disconnectGamepad(7);
    EXPECT_EQ(in.gamepadCount(), 0);
    EXPECT_FALSE(in.getButton("Jump"));
    EXPECT_TRUE(in.getButtonUp("Jump"));
    EXPECT_EQ(in.getAxisRaw("Horizontal"), 0.0f);
}

TEST(InputPointers, MouseIsAFingerAlongsideTouches) {
    Input in;
    in.beginFrame(kDt);
    in.movePointer({10, 20});
    in.pointerDown(0);
    ASSERT_EQ(in.pointers().size(), 1u);
    const Pointer* mouse = in.pointer(0);
    ASSERT_TRUE(mouse);
    EXPECT_TRUE(mouse->isMouse);
    EXPECT_EQ(mouse->phase, PointerPhase::Began);
    EXPECT_TRUE(in.getMouseButtonDown(0));

    in.touchDown(555, {300, 200}); // next free id
    EXPECT_EQ(in.pointer(1)->position, Vec2(300, 200));
    // touchCount includes the mouse finger, whereas touches lists real fingers only.
    EXPECT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touches().size(), 1u);

    in.beginFrame(kDt);
    EXPECT_EQ(in.pointer(0)->phase, PointerPhase::Stationary);
    in.movePointer({15, 20});
    in.touchMove(555, {310, 190});
    EXPECT_EQ(in.pointer(0)->phase, PointerPhase::Moved);
    EXPECT_EQ(in.pointer(0)->delta, Vec2(5, 0));
    EXPECT_EQ(in.pointer(1)->delta, Vec2(10, -10));
    EXPECT_EQ(in.pointer(1)->startPosition, Vec2(300, 200));

    in.beginFrame(kDt);
    in.pointerUp(0);
    EXPECT_EQ(in.pointer(0)->phase, PointerPhase::Ended);
    // An ended pointer can still be read until the next beginFrame, but it no longer counts as a
    // touch.
    EXPECT_EQ(in.touchCount(), 1);
    in.beginFrame(kDt);
    EXPECT_EQ(in.pointer(0), nullptr);
    in.touchDown(999, {1, 1}); // takes the lowest free id again
    EXPECT_EQ(in.pointer(0)->isMouse, false);
    EXPECT_TRUE(in.pointer(0)->began);
    in.touchUp(999, {2, 2});
    EXPECT_EQ(in.pointer(0)->phase, PointerPhase::Ended);
    EXPECT_TRUE(in.pointer(0)->began); // a tap inside one frame still shows it went down
}

TEST(InputPointers, SdlTouchInPixelsAndNoDoubleCountingOfTouchMouse) {
    Input in;
    // The size turns finger fractions into pixels: 0.5 * 800 = 400 and 0.25 * 400 = 100.
    in.setScreenSize(800, 400);
    in.beginFrame(kDt);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 42;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    in.handleEvent(e);
    // SDL also sends a mouse copy of each touch; it must not become a second pointer.
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.which = SDL_TOUCH_MOUSEID;
    m.button.button = SDL_BUTTON_LEFT;
    in.handleEvent(m);
    ASSERT_EQ(in.pointers().size(), 1u);
    EXPECT_EQ(in.pointers()[0].position, Vec2(400, 100));
    EXPECT_FALSE(in.getMouseButton(0));
    e.type = SDL_FINGERUP;
    in.handleEvent(e);
    EXPECT_EQ(in.touchCount(), 0);
}
