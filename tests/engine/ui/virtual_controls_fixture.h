#pragma once

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_frame.h"
#include "engine/physics/physics_system.h"
#include "engine/ui/touch_gestures.h"
#include "engine/ui/virtual_controls.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace prowl_test {

inline constexpr float kFrame = 1.0f / 60.0f;

// A world with input, physics, on-screen controls and touches; input begins between frames, so
// synthetic input given between frames lands in the next.
// The screen is 1920 x 1080, so one layout unit is one pixel unless a test resizes it.
struct ControlsScene : testing::Test {
    engine::Input input;
    engine::InputFrame inputFrame{input, engine::InputFrame::Timing::BetweenFrames};
    engine::PhysicsSystem physics;
    engine::VirtualControls controls;
    engine::TouchGestures touches;
    engine::World world;

    ControlsScene() {
        input.setScreenSize(1920, 1080);
        world.services().provide<engine::Input>(&input);
        world.addSystem(&inputFrame);
        physics.attach(world);
        controls.attach(world);
        touches.attach(world);
        input.beginFrame(kFrame);
    }
    ~ControlsScene() override {
        touches.detach(world);
        controls.detach(world);
        physics.detach(world);
        world.removeSystem(&inputFrame);
    }

    void frame(float dt = kFrame) { world.step(dt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }

    engine::VirtualJoystick& stick(const std::string& name, engine::Vec2 offset = {300, 300},
                                   bool movement = true) {
        auto& s = world.createObject(name).addComponent<engine::VirtualJoystick>();
        s.anchor = engine::ScreenAnchor::BottomLeft;
        s.offset = offset;
        s.radius = 100.0f;
        s.movementStick = movement;
        return s;
    }
    engine::VirtualButton& button(const std::string& name, engine::Vec2 offset = {-200, 200}) {
        auto& b = world.createObject(name).addComponent<engine::VirtualButton>();
        b.anchor = engine::ScreenAnchor::BottomRight;
        b.offset = offset;
        b.radius = 60.0f;
        return b;
    }
};

// Every joystick notification, as "moved name x y" / "released name".
struct StickJournal {
    struct Entry {
        bool moved;
        std::string name;
        float x, y;
    };
    std::vector<Entry> entries;
    engine::Connection moved, released;

    explicit StickJournal(engine::VirtualControls& controls) {
        moved = controls.onJoystickMoved([this](const engine::JoystickMotion& m) {
            entries.push_back({true, std::string(m.name), m.x, m.y});
        });
        released = controls.onJoystickReleased([this](const engine::JoystickMotion& m) {
            entries.push_back({false, std::string(m.name), m.x, m.y});
        });
    }
    std::vector<Entry> take() { return std::exchange(entries, {}); }
};

} // namespace prowl_test
