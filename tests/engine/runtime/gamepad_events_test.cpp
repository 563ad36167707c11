// A game controller seen the way a player's pad is: SDL's own virtual controller, plugged in,
// pushed and pulled out while the windowed runtime pumps its events.
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "small_window.h"

#include <SDL.h>
#include <algorithm>
#include <gtest/gtest.h>

using namespace engine;

TEST(GamepadEvents, APlugInPadDrivesTheNamedAxesAndButtons) {
    const RuntimeOptions options = smallWindow();
    // An offscreen window never has the focus, and SDL drops pad input for unfocused windows.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    LogCapture capture;
    Runtime runtime(options);
    ASSERT_NE(runtime.window(), nullptr) << "no GL context from the offscreen video driver";
    // Pads are watched from the first frame that took input on; the first screen waits for nothing.
    runtime.frame(0.02f);
    runtime.frame(0.02f);
    ASSERT_TRUE(runtime.interactive().has_value());

    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    runtime.frame(0.02f);
    EXPECT_EQ(runtime.input().gamepadCount(), 1);
    EXPECT_TRUE(capture.contains("gamepad connected"));
    // Journaled as a pad of its id, so a recording of it replays without the device.
    const auto& journal = runtime.input().journal();
    EXPECT_NE(std::find(journal.begin(), journal.end(),
                        InputEvent::padConnect(SDL_JoystickInstanceID(stick), true)),
              journal.end());

    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    runtime.frame(0.02f);
    EXPECT_NEAR(runtime.input().getAxisRaw("Horizontal"), 1.0f, 0.01f);
    EXPECT_TRUE(runtime.input().getButtonDown("Jump"));
    // What the device did, replayed on an input that never saw it, reads the same.
    Input replayed;
    replayed.beginFrame(0.02f);
    for (const auto& e : runtime.input().journal()) {
        replayed.apply(e);
    }
    EXPECT_EQ(replayed.getAxisRaw("Horizontal"), runtime.input().getAxisRaw("Horizontal"));
    EXPECT_TRUE(replayed.getButtonDown("Jump"));

    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    runtime.frame(0.02f);
    EXPECT_EQ(runtime.input().gamepadCount(), 0);
    EXPECT_EQ(runtime.input().getAxisRaw("Horizontal"), 0.0f);
}
