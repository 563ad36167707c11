#pragma once

// The open ground the fight benchmarks share: a world with physics, input, settings and the
// shipped content, a floor, the strike volumes the animals use and a thread CPU clock.

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_frame.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/runtime/content_folder.h"
#include "engine/settings/memory_settings_store.h"

#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <string>

namespace bench {

inline engine::TemplateRef makeTemplate(const std::string& name, nlohmann::json data) {
    auto t = std::make_shared<engine::Template>();
    t->name = name;
    t->data = std::move(data);
    return engine::TemplateRef{t};
}

// A bite or swipe that lasts a moment; `withFeedback` adds the shipped popup and hit burst that
// come with every hit in the game.
inline engine::TemplateRef strikeVolume(const std::string& name, const std::string& side,
                                        bool withFeedback) {
    nlohmann::json status{{"type", "BulletStatusC"}, {"shooterTag", side}, {"flinch", true}};
    if (withFeedback) {
        status["Popup"] = "DamagePopup";
        status["hitEffect"] = "HitEffect";
    }
    return makeTemplate(name,
                        {{"components",
                          {{{"type", "SphereCollider"}, {"radius", 1.0}, {"isTrigger", true}},
                           {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                           status,
                           {{"type", "BulletShotC"}, {"Speed", 0}, {"duration", 0.15}}}}});
}

// The thread's own CPU time: other work on the machine does not count against a measurement.
inline double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Thread CPU seconds of the frames two worlds took, stepped in turn so both see the same load.
struct FramePair {
    double with = 0.0;
    double without = 0.0;
};

// Steps `with` and `without` a frame each per iteration; the iteration's time is `with`'s frame.
template <class Ground>
FramePair stepInTurn(benchmark::State& state, Ground& with, Ground& without) {
    FramePair spent;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        with.frame();
        const double t1 = threadSeconds();
        without.frame();
        const double t2 = threadSeconds();
        spent.with += t1 - t0;
        spent.without += t2 - t1;
        state.SetIterationTime(t1 - t0);
    }
    return spent;
}

struct FightGround {
    engine::ContentFolder content{PROWL_CONTENT_DIR};
    engine::PhysicsSystem physics;
    engine::World world;
    engine::Input input;
    engine::InputFrame inputFrame{input};
    engine::MemorySettingsStore settings;

    FightGround() {
        engine::Log::instance().setEcho(false);
        world.addSystem(&inputFrame);
        physics.attach(world);
        world.services().provide<engine::Input>(&input);
        world.services().provide<engine::SettingsStore>(&settings);
        content.provideTo(world);
        auto& ground = world.createObject("ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<engine::BoxCollider>().setSize({1000, 1, 1000});
    }
    ~FightGround() {
        world.unloadScene();
        physics.detach(world);
        world.removeSystem(&inputFrame);
        engine::Log::instance().clear();
    }
    FightGround(const FightGround&) = delete;
    FightGround& operator=(const FightGround&) = delete;

    void frame() { world.step(1.0f / 60.0f); }
};

} // namespace bench
