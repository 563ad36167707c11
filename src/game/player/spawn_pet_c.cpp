/*
 * Does its work once, in start(): it follows the volume's shooter to the caster's AttackTriggerC,
 * whose pet handle holds the current companion. The old companion is retired, and a new one is
 * made above the volume and recorded in that handle. The volume's own object is destroyed on
 * either way out.
 */
#include "game/player/spawn_pet_c.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/combat/bullet_status_c.h"
#include "game/combat/status_c.h"
#include "game/player/ai_friend_c.h"
#include "game/player/attack_trigger_c.h"

namespace game {

void SpawnPetC::start() {
    auto* volume = getComponent<BulletStatusC>();
    auto* shooter = volume ? volume->shooter.get() : nullptr;
    auto* caster = shooter ? shooter->getComponent<AttackTriggerC>() : nullptr;
    if (!caster) {
        engine::log(gameObject().name() + ": SpawnPetC: the shooter's AttackTriggerC is not "
                                          "assigned; no companion is summoned");
        world().destroy(gameObject());
        return;
    }
    if (auto* old = caster->pet.get()) {
        // The old companion goes even when its death cannot be reported: never two at once.
        bool died = false;
        if (auto* s = old->getComponent<StatusC>()) {
            // died is set after Death() returns, so a call cut short by an exception leaves it
            // false and the companion is destroyed directly below, as is one without a StatusC.
            world().guarded([&] {
                s->Death();
                died = true;
            });
        }
        if (!died) {
            world().destroy(*old);
        }
    }
    // Cleared before the new one is made, so a failed instantiate leaves the caster with no
    // companion rather than a handle to the old one.
    caster->pet = {};
    const engine::Vec3 at = transform().position() + engine::Vec3(0.0f, additionY, 0.0f);
    if (auto* pet = world().instantiate(petTemplate, at, shooter->transform().rotation())) {
        if (auto* ai = pet->getComponent<AIfriendC>()) {
            ai->master = shooter->handle();
        } else {
            engine::log(pet->name() + ": SpawnPetC: the companion has no AIfriendC");
        }
        caster->pet = pet->handle();
    }
    world().destroy(gameObject());
}

PROWL_COMPONENT(SpawnPetC) {
    t.field("petTemplate", &SpawnPetC::petTemplate)
        .help("Template of the companion summoned.")
        .field("additionY", &SpawnPetC::additionY)
        .help("Metres above the volume at which the companion appears.");
}

} // namespace game
