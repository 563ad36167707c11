#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/touch_gestures.h"
#include "engine/ui/virtual_controls.h"

#include <benchmark/benchmark.h>

using namespace engine;

// One frame of on-screen controls as the level has them: two joysticks (the movement stick held
// by a finger and moving its target, a second one at rest) and six buttons (one held by a finger,
// one by a key), with listeners on the notifications and the reads a player controller makes.
static void BM_ControlsFrame(benchmark::State& state) {
    Input input;
    input.setScreenSize(1920, 1080);
    World world;
    world.services().provide<Input>(&input);
    VirtualControls controls;
    controls.attach(world);
    TouchGestures touches;
    touches.attach(world);

    GameObject& cat = world.createObject("cat");
    const char* buttons[] = {"Jump", "Sprint", "Fire1", "Fire3", "Eat", "Run"};
    for (int i = 0; i < 6; ++i) {
        auto& b = world.createObject(buttons[i]).addComponent<VirtualButton>();
        b.anchor = ScreenAnchor::BottomRight;
        b.offset = {-150.0f - 160.0f * static_cast<float>(i % 3), 150.0f + 160.0f * (i / 3)};
    }
    auto& move = world.createObject("Move_Turn_Joystick1").addComponent<VirtualJoystick>();
    move.offset = {260.0f, 260.0f};
    move.movementStick = true;
    move.target = cat.handle();
    move.xAxis.action = StickAction::Turn;
    move.yAxis.action = StickAction::MoveForward;
    move.setSpeeds(60.0f, 6.0f);
    auto& look = world.createObject("Move_Turn_Joystick2").addComponent<VirtualJoystick>();
    look.offset = {700.0f, 260.0f};
    look.xAxis.name = "LookX";
    look.yAxis.name = "LookY";

    int heard = 0;
    Connection moved = controls.onJoystickMoved([&](const JoystickMotion&) { ++heard; });
    Connection released = controls.onJoystickReleased([&](const JoystickMotion&) { ++heard; });
    Connection down = touches.onTouchDown([&](const TouchEvent&) { ++heard; });

    input.beginFrame(1.0f / 60.0f);
    input.touchDown(1, {260.0f, 820.0f});
    input.touchMove(1, {300.0f, 780.0f});
    input.touchDown(2, {1770.0f, 930.0f});
    input.pressKey("Space");
    controls.update(1.0f / 60.0f);
    touches.update();

    for (auto _ : state) {
        input.beginFrame(1.0f / 60.0f);
        controls.update(1.0f / 60.0f);
        touches.update();
        bool b = controls.buttonDown("Jump") || controls.button("Sprint") ||
                 controls.button("Fire1") || controls.button("Fire3");
        float a = controls.axis("Horizontal") + controls.axis("Vertical");
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(a);
    }
    benchmark::DoNotOptimize(heard);
    touches.detach(world);
    controls.detach(world);
}
BENCHMARK(BM_ControlsFrame);
BENCHMARK_MAIN();
