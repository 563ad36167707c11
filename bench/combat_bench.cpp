// A fight in the open: N animals (half prey, half hostile) round the player cat, which attacks
// without pause while the hostiles near it close in and strike. "ai" 1 runs the creature AI and the
// attack controller; 0 is the same world with them switched off, so the difference is what AI and
// combat cost a frame (physics, the clock and everything else are in both). "spacing" is the
// distance between neighbours: 12 is a valley like the level's (groups of a few animals), 3 packs
// every animal round the cat, the worst case, where each move sweeps against many neighbours.
// BM_AiCombat reports the AI and combat share directly, with its cost per animal.

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_frame.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/runtime/content_folder.h"
#include "engine/settings/memory_settings_store.h"
#include "game/combat/status_c.h"
#include "game/creatures/ai_set_c.h"
#include "game/creatures/weak_ai.h"
#include "game/player/attack_trigger_c.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <memory>

namespace {

using namespace engine;

TemplateRef makeTemplate(const std::string& name, nlohmann::json data) {
    auto t = std::make_shared<Template>();
    t->name = name;
    t->data = std::move(data);
    return TemplateRef{t};
}

// The shipped popup and hit burst come with every hit, as in the game.
TemplateRef volume(const std::string& name, const std::string& side) {
    return makeTemplate(name,
                        {{"components",
                          {{{"type", "SphereCollider"}, {"radius", 1.0}, {"isTrigger", true}},
                           {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                           {{"type", "BulletStatusC"},
                            {"shooterTag", side},
                            {"flinch", true},
                            {"Popup", "DamagePopup"},
                            {"hitEffect", "HitEffect"}},
                           {{"type", "BulletShotC"}, {"Speed", 0}, {"duration", 0.15}}}}});
}

struct Arena {
    ContentFolder content{PROWL_CONTENT_DIR};
    PhysicsSystem physics;
    World world;
    Input input;
    InputFrame inputFrame{input};
    MemorySettingsStore settings;
    std::vector<Component*> thinking;

    Arena(int animals, bool ai, float spacing) {
        Log::instance().setEcho(false);
        world.addSystem(&inputFrame);
        physics.attach(world);
        world.services().provide<Input>(&input);
        world.services().provide<SettingsStore>(&settings);
        content.provideTo(world);
        auto& ground = world.createObject("ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({1000, 1, 1000});
        const auto bite = volume("Bite", "Player");
        const auto swipe = volume("Swipe", "Enemy");

        auto& cat = world.createObject("Cat");
        cat.setActive(false);
        cat.setTag("Player");
        cat.addComponent<CharacterMover>().setCenter({0, 1, 0});
        auto& catStats = cat.addComponent<game::StatusC>();
        // Neither side can win: the fight goes on for as long as the benchmark runs.
        catStats.maxHealth = catStats.health = 1 << 30;
        catStats.def = 1000;
        auto& point = world.createObject("AttackPoint", &cat.transform());
        point.transform().setLocalPosition({0, 0.8f, 1.4f});
        auto& attack = cat.addComponent<game::AttackTriggerC>();
        attack.attackPoint = point.handle();
        attack.attackTemplate = bite;
        attack.attackCombo = {"Attack", "Attack2", "Attack3"};
        attack.whileAttack = game::whileAtk::Immobile;
        cat.setActive(true);
        thinking.push_back(&attack);

        // A square of animals round the cat, two units apart, hostiles and prey alternating.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(animals))));
        for (int i = 0; i < animals; ++i) {
            const float x = (static_cast<float>(i % side) - side * 0.5f + 0.5f) * spacing;
            const float z = (static_cast<float>(i / side) - side * 0.5f + 0.5f) * spacing;
            auto& a = world.createObject(i % 2 ? "Deer" : "Wolf");
            a.setActive(false);
            a.setTag("Enemy");
            a.transform().setPosition({x, 0.05f, z});
            a.addComponent<CharacterMover>().setCenter({0, 1, 0});
            auto& s = a.addComponent<game::StatusC>();
            s.maxHealth = s.health = 1 << 30;
            s.def = 1000;
            if (i % 2) {
                auto& prey = a.addComponent<game::WeakAI>();
                prey.turnDelay = 2;
                thinking.push_back(&prey);
            } else {
                auto& hunter = a.addComponent<game::AIsetC>();
                hunter.bulletTemplate = swipe;
                thinking.push_back(&hunter);
            }
            a.setActive(true);
        }
        for (auto* c : thinking) {
            c->setEnabled(ai);
        }
        input.pressKey("Left Ctrl");
        for (int i = 0; i < 120; ++i) {
            frame();
        }
    }
    ~Arena() {
        world.unloadScene();
        physics.detach(world);
        world.removeSystem(&inputFrame);
        Log::instance().clear();
    }
    void frame() { world.step(1.0f / 60.0f); }
};

void BM_CombatFrame(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)), state.range(1) != 0,
                static_cast<float>(state.range(2)));
    for (auto _ : state) {
        arena.frame();
    }
    state.counters["objects"] = static_cast<double>(arena.world.objectCount());
}
BENCHMARK(BM_CombatFrame)
    ->ArgNames({"animals", "ai", "spacing"})
    ->ArgsProduct({{100, 200, 400, 800}, {0, 1}, {12, 3}})
    ->Unit(benchmark::kMillisecond);

// What AI and combat alone cost a frame: the same fight with and without them, stepped in turn so
// both see the same load on a shared machine, timed frame by frame in thread CPU time (setup is
// outside the timing).
// "ai_combat_ms" is the difference; "us_per_animal" stays flat when the cost grows linearly.
void BM_AiCombat(benchmark::State& state) {
    const int animals = static_cast<int>(state.range(0));
    const auto spacing = static_cast<float>(state.range(1));
    Arena fighting(animals, true, spacing);
    Arena still(animals, false, spacing);
    // The thread's own CPU time: other builders on the machine do not count against either world.
    auto now = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    };
    double withAi = 0.0;
    double without = 0.0;
    for (auto _ : state) {
        const double t0 = now();
        fighting.frame();
        const double t1 = now();
        still.frame();
        const double t2 = now();
        withAi += t1 - t0;
        without += t2 - t1;
        state.SetIterationTime(t1 - t0);
    }
    const double frames = static_cast<double>(state.iterations());
    const double cost = std::max(0.0, withAi - without) / frames;
    state.counters["frame_ms"] = withAi / frames * 1e3;
    state.counters["ai_combat_ms"] = cost * 1e3;
    state.counters["us_per_animal"] = cost * 1e6 / animals;
    state.counters["objects"] = static_cast<double>(fighting.world.objectCount());
}
BENCHMARK(BM_AiCombat)
    ->ArgNames({"animals", "spacing"})
    ->ArgsProduct({{100, 200, 400, 800}, {12, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
