#pragma once

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_frame.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/runtime/content_folder.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/touch_gestures.h"
#include "engine/ui/virtual_controls.h"

#include <string>
#include <vector>

namespace player_test {

// A small level: the game's content, physics with a wide ground box whose top is at y = 0, input,
// on-screen controls, touches and settings.
struct PlayerWorld {
    engine::ContentFolder content{PROWL_CONTENT_DIR};
    engine::PhysicsSystem physics;
    engine::World world;
    engine::Input input;
    engine::InputFrame inputFrame{input, engine::InputFrame::Timing::BetweenFrames};
    engine::MemorySettingsStore settings;
    engine::VirtualControls controls;
    engine::TouchGestures touches;

    PlayerWorld() {
        content.provideTo(world);
        world.addSystem(&inputFrame);
        physics.attach(world);
        controls.attach(world);
        touches.attach(world);
        world.services().provide<engine::Input>(&input);
        world.services().provide<engine::SettingsStore>(&settings);
        box("ground", {0, -0.5f, 0}, {200, 1, 200});
    }
    ~PlayerWorld() {
        touches.detach(world);
        controls.detach(world);
        physics.detach(world);
        world.removeSystem(&inputFrame);
    }

    engine::GameObject& box(const std::string& name, engine::Vec3 at, engine::Vec3 size,
                            engine::Quat rotation = engine::Quat(1, 0, 0, 0)) {
        engine::GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        o.transform().setRotation(rotation);
        o.addComponent<engine::BoxCollider>().setSize(size);
        return o;
    }

    // An upright capsule standing with its feet at `at`.
    engine::GameObject& animal(const std::string& name, engine::Vec3 at) {
        engine::GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        auto& mover = o.addComponent<engine::CharacterMover>();
        mover.setCenter({0, 1, 0});
        return o;
    }

    // One frame of one physics step; input begins between frames, so what a test presses
    // between two frames counts for the next one.
    void frame() { world.step(world.time().fixedDeltaTime); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }
    void seconds(float s) { frames(static_cast<int>(s / world.time().fixedDeltaTime + 0.5f)); }
};

} // namespace player_test
