// Physics costs on an open-world sized scene: a 600 x 600 m terrain, 3,000 trees, 1,000 trigger
// volumes and a crowd of character movers.

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <map>
#include <memory>

using namespace engine;

namespace {

constexpr float kSize = 600.0f;
constexpr float kDt = 1.0f / 50.0f;

// Terrain height as a formula, within -8 to 8. Trees and zones are placed by it directly, so it
// must stay the function that fills the grid.
float hills(float x, float z) {
    return 6.0f * std::sin(x * 0.02f) * std::cos(z * 0.025f) +
           2.0f * std::sin(x * 0.11f + z * 0.07f);
}

// Small deterministic generator so every run builds the same scene.
struct Lcg {
    std::uint32_t s = 12345;
    float next() {
        s = s * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly: the largest result is 16777215 /
        // 16777216, so 1.0 never comes out.
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
};

struct Scene {
    PhysicsWorld world;
    std::shared_ptr<HeightGrid> grid = std::make_shared<HeightGrid>();
    std::vector<BodyId> movers;
    std::vector<BodyId> found;
    // The order of draws fixes the layout: trees, zones, then movers. Scenes of every size
    // therefore share the same trees and zones, and adding movers does not shift the starting
    // places of earlier ones.
    Lcg rng;

    explicit Scene(int moverCount) {
        Log::instance().setEcho(false);
        // 600 cells of 1 m need 601 samples a side.
        grid->width = grid->depth = static_cast<int>(kSize) + 1;
        grid->cellSize = 1.0f;
        for (int z = 0; z < grid->depth; ++z) {
            for (int x = 0; x < grid->width; ++x) {
                grid->heights.push_back(hills(static_cast<float>(x), static_cast<float>(z)));
            }
        }
        BodyDesc terrain;
        terrain.shape = ShapeDesc::heightField(grid);
        world.createBody(terrain);
        for (int i = 0; i < 3000; ++i) {
            float x = rng.next() * kSize, z = rng.next() * kSize;
            BodyDesc tree;
            tree.shape = ShapeDesc::capsule(0.4f, 8.0f);
            tree.position = {x, hills(x, z) + 4.0f, z};
            world.createBody(tree);
        }
        for (int i = 0; i < 1000; ++i) {
            float x = rng.next() * kSize, z = rng.next() * kSize;
            BodyDesc zone;
            zone.shape = ShapeDesc::box({2.0f, 2.0f, 2.0f});
            zone.trigger = true;
            zone.position = {x, hills(x, z) + 1.0f, z};
            world.createBody(zone);
        }
        for (int i = 0; i < moverCount; ++i) {
            // Starts lie between 20 and 580, which leaves a 20 m margin to walk in.
            float x = 20.0f + rng.next() * (kSize - 40.0f),
                  z = 20.0f + rng.next() * (kSize - 40.0f);
            MoverDesc m;
            m.radius = 0.4f;
            m.height = 1.6f;
            // Half the 1.6 height plus 0.05; the settling moves below ask for 0.6 m down in all,
            // more than that gap.
            m.position = {x, grid->sample(x, z) + 0.85f, z};
            movers.push_back(world.createMover(m));
        }
        // Settle everyone on the ground.
        for (int i = 0; i < 3; ++i) {
            for (auto m : movers) {
                world.move(m, {0, -0.2f, 0}, kDt);
            }
            world.step(kDt);
        }
    }

    // One fixed step of the game: every mover walks, the world steps, every mover looks around.
    void frame(int tick) {
        for (std::size_t i = 0; i < movers.size(); ++i) {
            // Neighbours head 0.7 rad apart and each heading turns 0.01 rad a tick. At 0.08 m a
            // tick (4 m/s) an unhindered mover walks a circle of 8 m radius in about 628 ticks, so
            // it stays within the margin.
            float a = static_cast<float>(i) * 0.7f + static_cast<float>(tick) * 0.01f;
            world.move(movers[i], {std::cos(a) * 0.08f, -0.1f, std::sin(a) * 0.08f}, kDt);
        }
        world.step(kDt);
        benchmark::DoNotOptimize(world.takeTriggerEvents());
        for (auto m : movers) {
            world.overlapSphere(world.position(m), 15.0f, found);
            benchmark::DoNotOptimize(found.data());
        }
    }
};

// Builds a scene on first request and keeps it for the process, as the benchmark library may call
// a function several times. Movers stay where the last run left them, and the benchmarks asking
// for 300 share one scene.
Scene& scene(int movers) {
    static std::map<int, std::unique_ptr<Scene>> scenes;
    auto& s = scenes[movers];
    if (!s) {
        s = std::make_unique<Scene>(movers);
    }
    return *s;
}

void BM_PhysicsStep(benchmark::State& state) {
    // Fetched before the loop, so building the scene is not timed.
    Scene& s = scene(static_cast<int>(state.range(0)));
    int tick = 0;
    for (auto _ : state) {
        s.frame(tick++);
    }
    state.counters["movers"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PhysicsStep)->Arg(75)->Arg(150)->Arg(300)->Arg(600)->Unit(benchmark::kMillisecond);

// The parts of one step at 300 movers, to see where the time goes.
void BM_MoversOnly(benchmark::State& state) {
    Scene& s = scene(300);
    int tick = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < s.movers.size(); ++i) {
            float a = static_cast<float>(i) * 0.7f + static_cast<float>(tick) * 0.01f;
            s.world.move(s.movers[i], {std::cos(a) * 0.08f, -0.1f, std::sin(a) * 0.08f}, kDt);
        }
        ++tick;
    }
}
BENCHMARK(BM_MoversOnly)->Unit(benchmark::kMillisecond);

// No mover is moved here, so this is the step's cost with the crowd standing.
void BM_WorldStepOnly(benchmark::State& state) {
    Scene& s = scene(300);
    for (auto _ : state) {
        s.world.step(kDt);
        benchmark::DoNotOptimize(s.world.takeTriggerEvents());
    }
}
BENCHMARK(BM_WorldStepOnly)->Unit(benchmark::kMillisecond);

void BM_Overlaps300(benchmark::State& state) {
    Scene& s = scene(300);
    for (auto _ : state) {
        for (auto m : s.movers) {
            s.world.overlapSphere(s.world.position(m), 15.0f, s.found);
            benchmark::DoNotOptimize(s.found.data());
        }
    }
}
BENCHMARK(BM_Overlaps300)->Unit(benchmark::kMillisecond);

void BM_PhysicsRaycasts1000(benchmark::State& state) {
    Scene& s = scene(300);
    // A fresh generator with the fixed seed gives the same ray angles on every call, whatever the
    // scene has drawn.
    Lcg rng;
    std::vector<std::pair<Vec3, Vec3>> rays;
    for (int i = 0; i < 1000; ++i) {
        // The index wraps round 300 movers, so the first 100 cast four rays and the rest three.
        Vec3 from = s.world.position(s.movers[static_cast<std::size_t>(i) % s.movers.size()]);
        float a = rng.next() * 6.2831853f;
        // Normalized so that the 5.0 below is a true length; such a ray drops about 1.4 m.
        rays.push_back({from, glm::normalize(Vec3(std::cos(a), -0.3f, std::sin(a)))});
    }
    int hits = 0;
    for (auto _ : state) {
        for (const auto& r : rays) {
            hits += s.world.raycast(r.first, r.second, 5.0f).has_value() ? 1 : 0;
        }
    }
    // Using the count keeps the compiler from dropping the casts.
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_PhysicsRaycasts1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
