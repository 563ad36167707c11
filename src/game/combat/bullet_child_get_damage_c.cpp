/*
 * Copies the rolled damage and side tag from a master's BulletStatusC into the one on this object,
 * once at start.
 */
#include "game/combat/bullet_child_get_damage_c.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/combat/bullet_status_c.h"
#include "game/state/require.h"

namespace game {

void BulletChildGetDamageC::start() {
    shareRoll();
}

void BulletChildGetDamageC::shareRoll() {
    auto& from = require(master, *this, "master");
    auto& rolled = requireComponent<BulletStatusC>(from, *this, "master");
    auto& own = requireComponent<BulletStatusC>(gameObject(), *this, "own");
    // A plain copy: if the master is rolled again later, shareRoll must run again to pass it on.
    own.totalDamage = rolled.totalDamage;
    own.shooterTag = rolled.shooterTag;
}

PROWL_COMPONENT(BulletChildGetDamageC) {
    t.field("master", &BulletChildGetDamageC::master);
}

} // namespace game
