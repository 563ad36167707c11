#pragma once

// A fight in the level as the player meets it: MainScene's free roam loaded through the runtime,
// the shipped animal templates (rig, animation, agent, sounds, AI) placed round the cat, everyone
// made undying so the fight lasts as long as the benchmark, and a process CPU clock.

#include "engine/content/content_library.h"
#include "engine/content/scene_manager.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/terrain.h"
#include "engine/settings/memory_settings_store.h"
#include "game/combat/status_c.h"

#include <cmath>
#include <ctime>
#include <string>

namespace bench {

// All threads of the process: work handed to helpers counts too.
inline double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

inline void undying(engine::GameObject& o) {
    if (auto* s = o.getComponent<game::StatusC>()) {
        s->maxHealth = s->health = 1 << 30;
        s->def = 1000;
    }
}

struct LevelFight {
    engine::MemorySettingsStore store;
    engine::Runtime runtime{[this] {
        store.setInt("Tutorial", 1);
        store.setInt("Quest", 18);
        engine::RuntimeOptions options;
        options.settings = &store;
        return options;
    }()};
    engine::World& world = runtime.world();
    engine::GameObject* cat = nullptr;
    engine::Vec3 centre{0.0f};
    engine::Random random{7};
    bool ready = false;

    LevelFight() {
        if (!runtime.scenes().loadNow("MainScene")) {
            return;
        }
        cat = world.find("SnowLeopard");
        if (cat == nullptr) {
            return;
        }
        undying(*cat);
        centre = cat->transform().position();
        ready = true;
    }

    engine::Vec3 ground(float x, float z) {
        return {x, engine::Terrain::groundHeight(world, x, z), z};
    }

    // The same density at every size (800 reach 140 m out): packing more into one place would
    // measure crowding, not numbers. `total` is how many will be placed.
    engine::Vec3 placeAmong(int total) {
        const float reach = 15.0f + 125.0f * std::sqrt(static_cast<float>(total) / 800.0f);
        const float angle = random.range(0.0f, 6.2832f);
        const float distance = 15.0f + (reach - 15.0f) * std::sqrt(random.range(0.0f, 1.0f));
        return ground(centre.x + distance * std::cos(angle), centre.z + distance * std::sin(angle));
    }

    engine::GameObject* spawn(const std::string& kind, const engine::Vec3& at) {
        const auto tmpl = runtime.content().findTemplate(kind);
        engine::GameObject* o =
            tmpl
                ? runtime.content().instantiate(world, *tmpl, at, engine::Quat{1, 0, 0, 0}, nullptr)
                : nullptr;
        if (o != nullptr) {
            undying(*o);
        }
        return o;
    }

    void settle(int frames) {
        for (int i = 0; i < frames; ++i) {
            runtime.frame(1.0f / 30.0f);
        }
    }
    // The measured frames go through here alone, so a profiler can count just them:
    // valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measuredFrame*'
    [[gnu::noinline]] void measuredFrame() { runtime.frame(1.0f / 30.0f); }
};

} // namespace bench
