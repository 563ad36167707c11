/*
 * Gives a damage volume a chance to put a status on what it touches. The side tag is copied from
 * the BulletStatusC on the same object at start, then each trigger contact passes the side check,
 * the chance roll and the StatusC lookup in that order, stopping at the first that fails.
 */
#include "game/combat/abnormal_stat_attack_c.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/combat/bullet_status_c.h"
#include "game/combat/status_c.h"

namespace game {

void AbnormalStatAttackC::start() {
    if (auto* volume = getComponent<BulletStatusC>()) {
        // Copied once, so the attacker must have set the volume's tag before start; a later change
        // there is not seen here.
        shooterTag = volume->shooterTag;
    } else {
        engine::log(gameObject().name() + ": AbnormalStatAttackC: no BulletStatusC beside it");
    }
}

void AbnormalStatAttackC::onTriggerEnter(engine::Collider& other) {
    contact(other.gameObject());
}

void AbnormalStatAttackC::contact(engine::GameObject& other) {
    // Companions ("Ally") are never afflicted.
    const bool counts = (shooterTag == "Player" && other.compareTag("Enemy")) ||
                        (shooterTag == "Enemy" && other.compareTag("Player"));
    if (counts) {
        InflictAbnormalStats(&other);
    }
}

void AbnormalStatAttackC::InflictAbnormalStats(engine::GameObject* target) {
    if (!target || chance <= 0) {
        return;
    }
    // At chance 100 no roll can exceed it, so the default gets past this test every time.
    if (world().random().range(0, 100) > chance) {
        return;
    }
    auto* stats = target->getComponent<StatusC>();
    if (!stats) {
        engine::log(gameObject().name() + ": AbnormalStatAttackC: " + target->name() +
                    " has no StatusC");
        return;
    }
    // The enum's number is what StatusC receives, so Stun arrives as 2; reordering AbStat would
    // change which status is applied.
    stats->ApplyAbnormalStat(static_cast<int>(inflictStatus), statusDuration);
}

PROWL_COMPONENT(AbnormalStatAttackC) {
    using A = AbnormalStatAttackC;
    // InflictAbnormalStats is also registered as an operation; a call made that way skips the side
    // check in contact, and a null target is ignored.
    t.field("inflictStatus", &A::inflictStatus)
        .field("chance", &A::chance)
        .field("statusDuration", &A::statusDuration)
        .op("InflictAbnormalStats", &A::InflictAbnormalStats);
}

} // namespace game
