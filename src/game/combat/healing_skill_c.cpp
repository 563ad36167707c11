/*
 * Applies a healing skill once, as soon as its object starts, and then destroys that object. The
 * caster is the shooter of the BulletStatusC on the same object, so that must be filled in before
 * start runs. The heal, the hit effect and the buff are independent, and each is skipped when its
 * field is unset.
 */
#include "game/combat/healing_skill_c.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/combat/bullet_status_c.h"
#include "game/combat/damage_popup_c.h"
#include "game/combat/model_clips.h"
#include "game/combat/status_c.h"

#include <algorithm>
#include <set>
#include <string>

namespace game {

void HealingSkillC::start() {
    ApplyEffect();
}

void HealingSkillC::ApplyEffect() {
    auto* volume = getComponent<BulletStatusC>();
    target = volume ? volume->shooter : engine::Handle<engine::GameObject>();
    auto* caster = target.get();
    auto* stats = caster ? caster->getComponent<StatusC>() : nullptr;
    if (!stats) {
        engine::log(gameObject().name() + ": HealingSkillC: the caster is gone or has no StatusC");
        world().destroy(gameObject());
        return;
    }
    const engine::Vec3 at = caster->transform().position();
    if (hpRestore > 0) {
        // Limits the spread to 1 to 100, so the lower bound of the roll never drops below zero and
        // a heal cannot turn into damage.
        variance = variance < 2 ? 1 : std::min(variance, 100);
        const int factor = world().random().range(100 - variance, 100 + variance);
        // Multiplies before dividing, since factor / 100 alone would lose the fraction. With
        // hpRestore 50 and a factor of 90, 4500 / 100 gives 45. The rolled amount replaces the
        // field, and the popup shows that same number.
        hpRestore = factor * hpRestore / 100;
        stats->Heal(hpRestore, 0);
        if (!Popup) {
            // Each cast is a fresh copy of the skill: say it once per skill, not once per heal.
            static std::set<std::string> told;
            // insert reports true only the first time a name is added, which limits the message to
            // one per name.
            if (told.insert(gameObject().name()).second) {
                engine::log(gameObject().name() + ": HealingSkillC: Popup is not assigned; "
                                                  "heals show no number");
            }
        } else if (auto* popup = world().instantiate(Popup, at, transform().rotation())) {
            if (auto* text = popup->getComponent<DamagePopupC>()) {
                text->damage = std::to_string(hpRestore);
            }
        }
    }
    if (hitEffect) {
        world().instantiate(hitEffect, at, templateRotation(hitEffect));
    }
    if (buffs != buff::None) {
        // The enum's number is what StatusC receives, so the values must match what ApplyBuff
        // expects.
        stats->ApplyBuff(static_cast<int>(buffs), statusDuration, statusAmount);
    }
    world().destroy(gameObject());
}

PROWL_COMPONENT(HealingSkillC) {
    using H = HealingSkillC;
    t.field("hpRestore", &H::hpRestore)
        .field("variance", &H::variance)
        .field("Popup", &H::Popup)
        .field("buffs", &H::buffs)
        .field("statusAmount", &H::statusAmount)
        .field("statusDuration", &H::statusDuration)
        .field("shooterTag", &H::shooterTag)
        .field("hitEffect", &H::hitEffect)
        .op("ApplyEffect", &H::ApplyEffect);
}

} // namespace game
