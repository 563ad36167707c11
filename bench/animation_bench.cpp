// Keyframe animation of many part-built models: what the animation system costs each frame.
// Each model is 20 parts (a body with a neck and head, four two-segment legs, a tail of four
// and a few extras), every part turned by a looping walk-like clip; a second clip is faded in
// and out now and then so blending is paid for too.
#include "engine/animation/animation.h"
#include "engine/animation/animation_system.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kParts = 20;

struct Part {
    const char* name;
    int parent;
};

// Paths as the model files name them, parents first.
const std::vector<Part>& parts() {
    static const std::vector<Part> list = {
        {"body", -1},        {"neck", 0},          {"head", 1},         {"jaw", 2},
        {"ear_l", 2},        {"ear_r", 2},         {"leg_fl_upper", 0}, {"leg_fl_lower", 6},
        {"leg_fr_upper", 0}, {"leg_fr_lower", 8},  {"leg_bl_upper", 0}, {"leg_bl_lower", 10},
        {"leg_br_upper", 0}, {"leg_br_lower", 12}, {"tail_0", 0},       {"tail_1", 14},
        {"tail_2", 15},      {"tail_3", 16},       {"belly", 0},        {"nose", 2}};
    return list;
}

std::string pathOf(int i) {
    const Part& p = parts()[static_cast<std::size_t>(i)];
    return p.parent < 0 ? p.name : pathOf(p.parent) + "/" + p.name;
}

std::shared_ptr<AnimationClip> clip(const std::string& name, float length, float swing) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->wrapMode = WrapMode::Loop;
    for (int i = 0; i < kParts; ++i) {
        ClipTrack t;
        t.path = pathOf(i);
        for (int k = 0; k <= 4; ++k) {
            const float time = length * static_cast<float>(k) / 4.0f;
            const float a = swing * std::sin(static_cast<float>(k + i) * 1.57f);
            t.rotation.times.push_back(time);
            t.rotation.values.push_back(eulerDegrees({a, a * 0.3f, 0.0f}));
        }
        if (i == 0) {
            t.position.times = {0.0f, length * 0.5f, length};
            t.position.values = {Vec3{0.0f}, Vec3{0.0f, 0.03f, 0.0f}, Vec3{0.0f}};
        }
        c->tracks.push_back(std::move(t));
    }
    return c;
}

struct Herd {
    World world;
    AnimationSystem system;
    std::vector<Animation*> animations;

    explicit Herd(int models) {
        system.attach(world);
        const auto walk = clip("Walk", 1.0f, 25.0f);
        const auto look = clip("Look", 2.0f, 10.0f);
        for (int m = 0; m < models; ++m) {
            GameObject& root = world.createObject("Animal");
            root.transform().setPosition(
                {static_cast<float>(m % 20) * 3.0f, 0.0f, static_cast<float>(m / 20) * 3.0f});
            std::vector<Transform*> made;
            for (const Part& p : parts()) {
                Transform* parent =
                    p.parent < 0 ? &root.transform() : made[static_cast<std::size_t>(p.parent)];
                GameObject& o = world.createObject(p.name, parent);
                o.transform().setLocalPosition({0.0f, 0.1f, 0.1f});
                made.push_back(&o.transform());
            }
            Animation& a = root.addComponent<Animation>();
            a.addClip(walk);
            a.addClip(look);
            a.play("Walk");
            // Start each at its own point of the stride, as a herd would be.
            a["Walk"].setTime(static_cast<float>(m % 17) / 17.0f);
            animations.push_back(&a);
        }
    }
    ~Herd() { system.detach(world); }
};

// One frame of the animation system: every clip advanced and its pose written to the parts.
void animateHerd(benchmark::State& state) {
    Herd herd(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0) {
            for (std::size_t i = 0; i < herd.animations.size(); i += 7) {
                herd.animations[i]->blend("Look", (frame / 30) % 2 == 0 ? 0.6f : 0.0f, 0.5f);
            }
        }
        herd.system.afterUpdate(herd.world, 1.0f / 60.0f);
    }
    state.counters["parts"] = static_cast<double>(state.range(0) * kParts);
}
BENCHMARK(animateHerd)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

// The same frame plus the world matrices the renderer reads for every part afterwards.
void animateHerdAndPlaceParts(benchmark::State& state) {
    Herd herd(static_cast<int>(state.range(0)));
    std::vector<Transform*> all;
    for (Animation* a : herd.animations) {
        std::vector<Transform*> stack{&a->transform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            all.push_back(t);
            for (std::size_t c = 0; c < t->childCount(); ++c) {
                stack.push_back(&t->child(c));
            }
        }
    }
    for (auto _ : state) {
        herd.system.afterUpdate(herd.world, 1.0f / 60.0f);
        for (Transform* t : all) {
            benchmark::DoNotOptimize(t->localToWorld());
        }
    }
    state.counters["parts"] = static_cast<double>(state.range(0) * kParts);
}
BENCHMARK(animateHerdAndPlaceParts)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
