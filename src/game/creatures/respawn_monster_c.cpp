/*
 * Brings back one animal and then removes its own object. `start` launches a single coroutine that
 * picks the spawn point, waits out `delay` and creates the animal, and both ways out schedule the
 * object's destruction.
 */
#include "game/creatures/respawn_monster_c.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace game {

void RespawnMonsterC::start() {
    startCoroutine(Respawn());
}

engine::Task RespawnMonsterC::Respawn() {
    auto points = world().findWithTag(pointName);
    if (points.empty()) {
        engine::log(gameObject().name() + ": RespawnMonsterC: no object tagged " + pointName);
        // Matches the lifetime of the normal path, which waits `delay` and then goes after 1
        // second.
        world().destroy(gameObject(), delay + 1.0f);
        co_return;
    }
    auto& random = world().random();
    // Kept as a handle because the point may be destroyed during the wait; it is looked up again
    // afterwards.
    auto point = points[static_cast<std::size_t>(random.range(0, static_cast<int>(points.size())))]
                     ->handle();
    co_await engine::waitForSeconds(delay);
    if (auto* at = point.get(); at && enemy) {
        // Offsets run from 0 upwards on both axes: with `randomPoint` 10, a point at x 50, z 20
        // gives x 50 to 60 and z 20 to 30.
        const engine::Vec3 offset(random.range(0.0f, randomPoint), 0.0f,
                                  random.range(0.0f, randomPoint));
        if (auto* animal = world().instantiate(enemy, at->transform().position() + offset,
                                               engine::Quat(1.0f, 0.0f, 0.0f, 0.0f))) {
            animal->setName(enemy.name());
        }
    } else if (!enemy) {
        engine::log(gameObject().name() + ": RespawnMonsterC: enemy is not assigned");
    }
    world().destroy(gameObject(), 1.0f);
}

PROWL_COMPONENT(RespawnMonsterC) {
    using R = RespawnMonsterC;
    t.field("enemy", &R::enemy)
        .help("Template of the animal to bring back.")
        .field("pointName", &R::pointName)
        .help("Tag of the spawn points; one is picked at random.")
        .field("delay", &R::delay)
        .atLeast(0)
        .help("Seconds before the animal comes back.")
        .field("randomPoint", &R::randomPoint)
        .atLeast(0)
        .help("Metres of random offset from the spawn point.");
}

} // namespace game
