/*
 * Applies a fixed amount of damage to an object tagged "Player" when it enters the trigger; other
 * tags are ignored.
 */
#include "game/combat/damage_area_c.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/combat/status_c.h"
#include "game/state/require.h"

namespace game {

void DamageAreaC::onTriggerEnter(engine::Collider& other) {
    contact(other.gameObject());
}

void DamageAreaC::contact(engine::GameObject& other) {
    if (!other.compareTag("Player")) {
        return;
    }
    // Element 0 matches Normal in BulletStatusC. The returned result text is dropped, so no popup
    // is made here.
    requireComponent<StatusC>(other, *this, "player").OnDamage(damage, 0);
}

PROWL_COMPONENT(DamageAreaC) {
    t.field("damage", &DamageAreaC::damage);
}

} // namespace game
