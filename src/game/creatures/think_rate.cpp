#include "game/creatures/think_rate.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>

namespace game::creatures {

namespace {

// The bands animation and navigation also step far bodies by, so a far animal's legs, path and
// mind move at one pace.
constexpr float kNear = 35.0f;
// How far beyond its senses a watcher may be and still be noticed the frame it arrives: a
// running animal covers well under this between two looks of a far animal.
constexpr float kSenseMargin = 5.0f;

struct WatcherCache {
    std::uint64_t world = 0;
    std::int64_t frame = -1;
    std::vector<engine::Vec3> points;
};

} // namespace

const std::vector<engine::Vec3>& watchers(engine::World& world) {
    static WatcherCache cache;
    if (cache.world == world.id() && cache.frame == world.time().frameCount) {
        return cache.points;
    }
    cache.world = world.id();
    cache.frame = world.time().frameCount;
    cache.points.clear();
    if (const engine::Camera* camera = engine::Camera::main(world)) {
        cache.points.push_back(camera->transform().position());
    }
    for (const char* tag : {"Player", "Ally"}) {
        for (const engine::GameObject* o : world.findWithTag(tag)) {
            cache.points.push_back(o->transform().position());
        }
    }
    return cache.points;
}

int thinkStride(float distance, float sense) {
    const float near = std::max(kNear, sense + kSenseMargin);
    return distance < near ? 1 : distance < 2.0f * near ? 2 : 4;
}

bool ThinkRate::due(engine::GameObject& animal, float sense, bool engaged) {
    engine::World& world = animal.world();
    const float dt = world.time().deltaTime;
    gathered_ += dt;
    int stride = 1;
    if (!engaged) {
        // No watcher at all (a bare test world): nothing to save work for, so it runs in full.
        float nearest = 0.0f;
        const auto& points = watchers(world);
        if (!points.empty()) {
            nearest = std::numeric_limits<float>::infinity();
            const engine::Vec3 here = animal.transform().position();
            for (const engine::Vec3& p : points) {
                nearest = std::min(nearest, glm::length(p - here));
            }
        }
        stride = thinkStride(nearest, sense);
    }
    const auto n = static_cast<std::uint64_t>(stride);
    // One whose stride just changed may have waited longer than its new stride: it runs now.
    const bool overdue = gathered_ > (static_cast<float>(stride) - 0.5f) * dt;
    if (stride > 1 && !overdue &&
        (static_cast<std::uint64_t>(world.time().frameCount) + animal.serial()) % n != 0) {
        return false;
    }
    elapsed_ = gathered_;
    gathered_ = 0.0f;
    return true;
}

} // namespace game::creatures
