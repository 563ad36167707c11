// Three companions (a mate, a cub, a summoned animal) fight beside the cat among 50 hostile
// animals. BM_CompanionFrame steps the world with the companions thinking and the same world with
// them switched off, in turn; "companion_ms" is the difference a frame (their choices, moves,
// bites and what those bites set off). BM_CompanionThink times only the companions' own per-frame
// decisions, called directly.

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
#include "game/player/ai_friend_c.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>

namespace {

using namespace engine;

constexpr int kHostiles = 50;
constexpr int kCompanions = 3;

TemplateRef makeTemplate(const std::string& name, nlohmann::json data) {
    auto t = std::make_shared<Template>();
    t->name = name;
    t->data = std::move(data);
    return TemplateRef{t};
}

TemplateRef volume(const std::string& name, const std::string& side) {
    return makeTemplate(name,
                        {{"components",
                          {{{"type", "SphereCollider"}, {"radius", 1.0}, {"isTrigger", true}},
                           {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                           {{"type", "BulletStatusC"}, {"shooterTag", side}, {"flinch", true}},
                           {{"type", "BulletShotC"}, {"Speed", 0}, {"duration", 0.15}}}}});
}

void undying(game::StatusC& s) {
    s.maxHealth = s.health = 1 << 30;
    s.def = 1000;
}

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Fight {
    ContentFolder content{PROWL_CONTENT_DIR};
    PhysicsSystem physics;
    World world;
    Input input;
    InputFrame inputFrame{input};
    MemorySettingsStore settings;
    std::vector<game::AIfriendC*> companions;

    explicit Fight(bool thinking) {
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
        cat.setTag("Player");
        cat.addComponent<CharacterMover>().setCenter({0, 1, 0});
        undying(cat.addComponent<game::StatusC>());

        // Hostiles in a ring of groups round the cat, as a valley fight has them.
        for (int i = 0; i < kHostiles; ++i) {
            const float angle = static_cast<float>(i) * 0.7f;
            const float radius = 6.0f + static_cast<float>(i % 10) * 3.0f;
            auto& a = world.createObject("Wolf");
            a.setActive(false);
            a.setTag("Enemy");
            a.transform().setPosition({std::cos(angle) * radius, 0.05f, std::sin(angle) * radius});
            a.addComponent<CharacterMover>().setCenter({0, 1, 0});
            undying(a.addComponent<game::StatusC>());
            a.addComponent<game::AIsetC>().bulletTemplate = swipe;
            a.setActive(true);
        }
        for (int i = 0; i < kCompanions; ++i) {
            auto& c = world.createObject("Companion");
            c.setActive(false);
            c.transform().setPosition({static_cast<float>(i) * 2.0f - 2.0f, 0.05f, -2.0f});
            c.addComponent<CharacterMover>().setCenter({0, 1, 0});
            undying(c.addComponent<game::StatusC>());
            auto& ai = c.addComponent<game::AIfriendC>();
            ai.master = cat.handle();
            ai.attackAnimation = {"Attack", "Attack2"};
            ai.attackTemplate = bite;
            ai.speed = 8.0f;
            c.setActive(true);
            companions.push_back(&ai);
        }
        // Into the fight first; then, unless they think, they stand where it left them.
        for (int i = 0; i < 120; ++i) {
            frame();
        }
        for (auto* ai : companions) {
            ai->setEnabled(thinking);
        }
    }
    ~Fight() {
        world.unloadScene();
        physics.detach(world);
        world.removeSystem(&inputFrame);
        Log::instance().clear();
    }
    void frame() { world.step(1.0f / 60.0f); }
};

void BM_CompanionFrame(benchmark::State& state) {
    Fight fighting(true);
    Fight still(false);
    double withCompanions = 0.0;
    double without = 0.0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        fighting.frame();
        const double t1 = threadSeconds();
        still.frame();
        const double t2 = threadSeconds();
        withCompanions += t1 - t0;
        without += t2 - t1;
        state.SetIterationTime(t1 - t0);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = withCompanions / frames * 1e3;
    state.counters["companion_ms"] = std::max(0.0, withCompanions - without) / frames * 1e3;
    // How many were at a fight (running at or biting an enemy) when it ended.
    int engaged = 0;
    for (const auto* ai : fighting.companions) {
        using S = game::AIfriendC::AIStatef;
        engaged += ai->followState == S::Moving || ai->followState == S::Pausing;
    }
    state.counters["engaged"] = engaged;
}
BENCHMARK(BM_CompanionFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CompanionThink(benchmark::State& state) {
    // Switched off, the world does not call them; the benchmark does, once each a frame.
    Fight fight(false);
    double thinking = 0.0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        for (auto* ai : fight.companions) {
            ai->update();
        }
        const double t1 = threadSeconds();
        fight.frame();
        thinking += t1 - t0;
        state.SetIterationTime(t1 - t0);
    }
    state.counters["companion_ai_ms"] = thinking / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_CompanionThink)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
