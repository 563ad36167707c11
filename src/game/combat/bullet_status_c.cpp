/*
 * Rolls a volume's damage when an attacker hands over its powers, then applies that stored total
 * to the StatusC of a target on the other side. The result text returned by StatusC goes to a
 * popup, and the hit may also spawn an effect, send a flinch and remove the volume. Setting has to
 * run before the first contact: until then totalDamage and shooterTag hold their configured
 * values.
 */
#include "game/combat/bullet_status_c.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/combat/damage_popup_c.h"
#include "game/combat/hit_feedback.h"
#include "game/combat/show_enemy_health_c.h"
#include "game/combat/status_c.h"
#include "game/state/require.h"

#include <glm/geometric.hpp>

namespace game {

void BulletStatusC::Setting(int str, int mag, const std::string& tag, engine::GameObject* owner) {
    shooterTag = tag;
    shooter = owner ? owner->handle() : engine::Handle<engine::GameObject>();
    playerAttack = AttackType == AtkType::Magic ? mag : str;
    auto& rng = world().random();
    // Both rolls are min-inclusive, max-exclusive; equal bounds give the bound.
    const int base = rng.range(damage, damageMax);
    const int factor = rng.range(100 - variance, 100 + variance);
    // Attack 5 with base 12 and factor 110 gives 110 * 17 / 100 = 18, the fraction being dropped.
    // The product is widened so that large attack values do not overflow it.
    totalDamage = static_cast<int>(static_cast<long long>(factor) * (playerAttack + base) / 100);
}

void BulletStatusC::start() {
    variance = std::clamp(variance, 1, 100);
}

void BulletStatusC::onTriggerEnter(engine::Collider& other) {
    contact(other.gameObject());
}

void BulletStatusC::contact(engine::GameObject& other) {
    const bool playerHit = shooterTag == "Player" && other.compareTag("Enemy");
    const bool enemyHit =
        shooterTag == "Enemy" && (other.compareTag("Player") || other.compareTag("Ally"));
    // A contact that matches neither side leaves the volume alive, so an enemy's shot passes
    // through other enemies.
    if (!playerHit && !enemyHit) {
        return;
    }
    auto& stats = requireComponent<StatusC>(other, *this, "target");
    // Kept as a lambda because the two branches below apply the damage at different points, before
    // or after creating the popup.
    auto hit = [&] {
        popDamage = AttackType == AtkType::Magic
                        ? stats.OnMagicDamage(totalDamage, static_cast<int>(element))
                        : stats.OnDamage(totalDamage, static_cast<int>(element));
    };
    const engine::Vec3 here = transform().position();
    const engine::Quat facing = transform().rotation();
    engine::GameObject* popup = nullptr;
    if (playerHit) {
        popup = world().instantiate(Popup, other.transform().position(), facing);
        hit();
        // Health is read after hit(), so the flag is true for the blow that brings it to zero.
        showHit(other, stats.health <= 0);
        // The shooter may be gone by the time the volume lands, so the handle is resolved here and
        // an empty result just skips the health bar.
        if (auto* s = shooter.get()) {
            if (auto* bar = s->getComponent<ShowEnemyHealthC>()) {
                bar->GetHP(stats.maxHealth, other, other.name());
            }
        }
    } else {
        hit();
        showHit(other, false);
        popup = world().instantiate(Popup, here, facing);
    }
    if (popup) {
        if (auto* text = popup->getComponent<DamagePopupC>()) {
            // The popup can only get its text now, since popDamage is written by hit().
            text->damage = popDamage;
        }
    }
    if (hitEffect) {
        world().instantiate(hitEffect, here, facing);
    }
    if (flinch) {
        const engine::Vec3 away = other.transform().position() - here;
        const float length = glm::length(away);
        // Sends a unit direction away from the volume: an offset of (3, 0, 4) becomes (0.6, 0,
        // 0.8). Coinciding positions send zero, avoiding a division by zero.
        other.sendMessage("Flinch", length > 0.0f ? away / length : engine::Vec3(0.0f));
    }
    // A penetrating volume lives on and deals the same totalDamage to the next target, with no new
    // roll.
    if (!penetrate) {
        world().destroy(gameObject());
    }
}

PROWL_COMPONENT(BulletStatusC) {
    using B = BulletStatusC;
    t.field("damage", &B::damage)
        .field("damageMax", &B::damageMax)
        .field("totalDamage", &B::totalDamage)
        .field("variance", &B::variance)
        .field("shooterTag", &B::shooterTag)
        .field("shooter", &B::shooter)
        .field("Popup", &B::Popup)
        .field("hitEffect", &B::hitEffect)
        .field("flinch", &B::flinch)
        .field("penetrate", &B::penetrate)
        .field("AttackType", &B::AttackType)
        .field("element", &B::element);
}

} // namespace game
