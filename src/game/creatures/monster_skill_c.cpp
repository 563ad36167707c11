/*
 * Casts a randomly picked skill through the animal's AIsetC at intervals. After a 1.5 second
 * warm-up, `update` counts `wait` up to `delay` and starts `Attempt`. That coroutine holds
 * `onSkill` on until the cast and the delay after it have passed, and the count stands still
 * meanwhile.
 */
#include "game/creatures/monster_skill_c.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/combat/model_clips.h"
#include "game/combat/status_c.h"
#include "game/creatures/ai_set_c.h"

namespace game {

void MonsterSkillC::SkillSetting::describe(engine::RecordBuilder<SkillSetting>& r) {
    r.field("skillName", &SkillSetting::skillName)
        .field("skillTemplate", &SkillSetting::skillTemplate)
        .field("skillAnimation", &SkillSetting::skillAnimation)
        .names("clip")
        .field("castEffect", &SkillSetting::castEffect)
        .field("castTime", &SkillSetting::castTime)
        .atLeast(0)
        .field("delayTime", &SkillSetting::delayTime)
        .atLeast(0);
}

void MonsterSkillC::start() {
    if (!mainModel) {
        mainModel = gameObject().handle();
    }
    startCoroutine(Begin());
}

engine::Task MonsterSkillC::Begin() {
    co_await engine::waitForSeconds(1.5f);
    begin = true;
}

void MonsterSkillC::update() {
    if (!begin || onSkill) {
        return;
    }
    // With `delay` 2, `castTime` 0.5 and `delayTime` 1.5, casts start about 4 seconds apart. The
    // count is reset before the attempt, so one that is refused also costs a full `delay`.
    if (wait >= delay) {
        wait = 0.0f;
        startCoroutine(Attempt());
    } else {
        wait += world().time().deltaTime;
    }
}

engine::Task MonsterSkillC::Attempt() {
    auto* stats = getComponent<StatusC>();
    if (!useSkill || !stats || stats->freeze) {
        co_return;
    }
    if (skillSet.empty()) {
        engine::log(gameObject().name() + ": MonsterSkillC: skillSet is empty");
        co_return;
    }
    auto* ai = getComponent<AIsetC>();
    if (!ai) {
        engine::log(gameObject().name() + ": MonsterSkillC: no AIsetC to cast with");
        co_return;
    }
    const int count = static_cast<int>(skillSet.size());
    // The upper bound is exclusive, so three skills give an index from 0 to 2.
    const int pick = count > 1 ? world().random().range(0, count) : 0;
    // A copy, so the waits below do not depend on `skillSet` staying unchanged.
    const SkillSetting skill = skillSet[static_cast<std::size_t>(pick)];
    // Set before the first wait, so `update` starts no second attempt while this one is suspended.
    onSkill = true;
    if (skill.castEffect) {
        auto* model = mainModel.get() ? mainModel.get() : &gameObject();
        if (auto* e = world().instantiate(skill.castEffect, model->transform().position(),
                                          model->transform().rotation(), &transform())) {
            eff = e->handle();
        }
    }
    // The AI gets the same two times that are waited out below, which keeps `onSkill` in step with
    // the cast.
    ai->ActivateSkill(skill.skillTemplate, skill.castTime, skill.delayTime, skill.skillAnimation,
                      skillDistance);
    co_await engine::waitForSeconds(skill.castTime);
    removeEffect(world(), eff);
    co_await engine::waitForSeconds(skill.delayTime);
    onSkill = false;
}

PROWL_COMPONENT(MonsterSkillC) {
    using M = MonsterSkillC;
    t.field("mainModel", &M::mainModel)
        .field("skillDistance", &M::skillDistance)
        .field("delay", &M::delay)
        .field("useSkill", &M::useSkill)
        .field("skillSet", &M::skillSet);
}

} // namespace game
