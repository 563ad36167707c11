#pragma once

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_frame.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/runtime/content_folder.h"
#include "engine/settings/memory_settings_store.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace combat_test {

// Notes the game time at which each copy of a template carrying it was made.
struct SpawnClock : engine::Component {
    static inline std::vector<double> made;
    void awake() override { made.push_back(world().time().time); }
};

// A small level: templates built in memory, input, settings, and physics when asked for, with a
// wide ground box whose top is at y = 0.
struct CombatWorld {
    engine::ContentFolder content{PROWL_CONTENT_DIR};
    std::unique_ptr<engine::PhysicsSystem> physics;
    engine::World world;
    engine::Input input;
    engine::InputFrame inputFrame{input};
    engine::MemorySettingsStore settings;
    float dt = 0.02f;

    explicit CombatWorld(bool withPhysics = false) {
        if (withPhysics) {
            physics = std::make_unique<engine::PhysicsSystem>();
            physics->attach(world);
            auto& ground = world.createObject("ground");
            ground.transform().setPosition({0, -0.5f, 0});
            ground.addComponent<engine::BoxCollider>().setSize({400, 1, 400});
        }
        world.addSystem(&inputFrame);
        world.services().provide<engine::Input>(&input);
        world.services().provide<engine::SettingsStore>(&settings);
        content.provideTo(world);
        world.random().reseed(7);
        SpawnClock::made.clear();
    }
    ~CombatWorld() {
        world.unloadScene();
        if (physics) {
            physics->detach(world);
        }
        world.removeSystem(&inputFrame);
    }

    // A template made here: {"components": [...], "children": [...]}.
    static engine::TemplateRef tmpl(const std::string& name, nlohmann::json data) {
        auto t = std::make_shared<engine::Template>();
        t->name = name;
        t->file = name + ".json";
        t->data = std::move(data);
        return engine::TemplateRef{t};
    }
    // A template of a damage volume that notes when it was made.
    static engine::TemplateRef volume(const std::string& name, nlohmann::json bullet = {}) {
        nlohmann::json b = {{"type", "BulletStatusC"}};
        for (auto it = bullet.begin(); it != bullet.end(); ++it) {
            b[it.key()] = it.value();
        }
        return tmpl(name, {{"components", {b, {{"type", "SpawnClock"}}}}});
    }

    engine::GameObject& object(const std::string& name, engine::Vec3 at = engine::Vec3(0.0f),
                               const std::string& tag = "Untagged") {
        auto& o = world.createObject(name);
        o.transform().setPosition(at);
        o.setTag(tag);
        return o;
    }
    // An upright capsule standing with its feet at `at`.
    engine::GameObject& animal(const std::string& name, engine::Vec3 at,
                               const std::string& tag = "Untagged") {
        auto& o = object(name, at, tag);
        o.addComponent<engine::CharacterMover>().setCenter({0, 1, 0});
        return o;
    }

    // Input begins with the frame, as in the runtime: a key pressed between frames is held in
    // the next one, not pressed in it.
    void frame() { world.step(dt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }
    // Steps until game time has moved on by `s` (to the nearest frame).
    void seconds(double s) {
        const double until = world.time().time + s - dt * 0.5;
        while (world.time().time < until) {
            frame();
        }
    }
};

} // namespace combat_test
