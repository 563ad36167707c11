/*
 * Runs status effects and buffs as coroutines, started by number through ApplyAbnormalStat and
 * ApplyBuff. Each returns at once while its own flag is set; otherwise it sets the flag, applies
 * its change, waits and undoes it. Poison instead drains health in ticks, and stun and web share
 * the freeze flag and the held-clip helpers.
 */
#include "engine/animation/legacy_animation.h"
#include "engine/core/world.h"
#include "game/combat/model_clips.h"
#include "game/combat/player_state_machine_animation_c.h"
#include "game/combat/status_c.h"

#include <cmath>

namespace game {

void StatusC::ApplyAbnormalStat(int statId, float dur) {
    switch (statId) {
    case 0:
        // For poison, dur counts ticks and is rounded down: 3.9 gives 3 ticks, about 2.1 seconds
        // at 0.7 each.
        startCoroutine(OnPoison(static_cast<int>(std::floor(dur))));
        break;
    case 1:
        startCoroutine(OnSilence(dur));
        break;
    case 2:
        startCoroutine(OnStun(dur));
        break;
    case 3:
        startCoroutine(OnWebbedUp(dur));
        break;
    default:
        break;
    }
}

// The member pointers tell OnBuff which flag and value to use, so one coroutine serves all four
// buffs.
void StatusC::ApplyBuff(int statId, float dur, int amount) {
    switch (statId) {
    case 1:
        startCoroutine(OnBuff(&StatusC::barrier, &StatusC::buffDef, amount, dur));
        break;
    case 2:
        startCoroutine(OnBuff(&StatusC::mbarrier, &StatusC::buffMdef, amount, dur));
        break;
    case 3:
        startCoroutine(OnBuff(&StatusC::brave, &StatusC::buffAtk, amount, dur));
        break;
    case 4:
        startCoroutine(OnBuff(&StatusC::faith, &StatusC::buffMatk, amount, dur));
        break;
    default:
        break;
    }
}

bool StatusC::resisted(int resistance) {
    // True means the effect is refused. A resistance of 30 leaves a chance of 70, and a roll above
    // 70 resists.
    const int chance = 100 - resistance;
    if (chance < 1) {
        return true;
    }
    return world().random().range(0, 100) > chance;
}

engine::Task StatusC::OnPoison(int ticks) {
    if (poison) {
        co_return;
    }
    if (resisted(statusResist.poisonResist) || ticks < 1) {
        co_return;
    }
    poison = true;
    // Two percent of the maximum, fixed when the poison starts: 250 gives 5. Integer division
    // makes it 0 for a maximum below 50.
    const int tick = maxHealth * 2 / 100;
    // Clearing the flag from elsewhere also ends the poison, after the tick in progress.
    while (poison && ticks > 0) {
        auto drip = attachEffect(gameObject(), poisonEffect, templateRotation(poisonEffect));
        co_await engine::waitForSeconds(0.7f);
        // Poison wears an animal down but never kills it.
        health = health - tick <= 1 ? 1 : health - tick;
        removeEffect(world(), drip);
        if (--ticks <= 0) {
            poison = false;
        }
    }
}

engine::Task StatusC::OnSilence(float dur) {
    if (silence || resisted(statusResist.silenceResist)) {
        co_return;
    }
    silence = true;
    auto effect = attachEffect(gameObject(), silenceEffect, transform().rotation());
    co_await engine::waitForSeconds(dur);
    removeEffect(world(), effect);
    silence = false;
}

namespace {

// The held clip of a stun or web: a state of the state machine, or a clip on a high layer.
void playHeldClip(StatusC& self, const std::string& clip) {
    if (clip.empty()) {
        return;
    }
    if (self.useStateMachine) {
        if (auto* states = self.getComponent<PlayerStateMachineAnimationC>()) {
            states->PlayAnim(clip);
        } else {
            engine::log(self.gameObject().name() +
                        ": StatusC: no PlayerStateMachineAnimationC to play " + clip);
        }
        // With useStateMachine set, the legacy clips are not tried, even when the component is
        // absent.
        return;
    }
    if (auto* clips = legacyClips(self.mainModel.get())) {
        if (auto* state = clips->state(clip)) {
            state->setLayer(25);
        }
        clips->play(clip);
    }
}

void stopHeldClip(StatusC& self, const std::string& clip) {
    // Only legacy clips are stopped here; a state machine gets no call when the effect ends.
    if (clip.empty() || self.useStateMachine) {
        return;
    }
    if (auto* clips = legacyClips(self.mainModel.get())) {
        clips->stop(clip);
    }
}

} // namespace

engine::Task StatusC::OnStun(float dur) {
    if (stun || resisted(statusResist.stunResist)) {
        co_return;
    }
    stun = true;
    freeze = true;
    auto stars = attachEffect(gameObject(), stunEffect, templateRotation(stunEffect));
    playHeldClip(*this, stunAnimation);
    co_await engine::waitForSeconds(dur);
    removeEffect(world(), stars);
    stopHeldClip(*this, stunAnimation);
    // Shared with the web: whichever ends first lets the animal act again.
    stun = false;
    freeze = false;
}

engine::Task StatusC::OnWebbedUp(float dur) {
    if (web || resisted(statusResist.webResist)) {
        co_return;
    }
    web = true;
    freeze = true;
    auto strands = attachEffect(gameObject(), webbedUpEffect, transform().rotation());
    playHeldClip(*this, webbedUpAnimation);
    co_await engine::waitForSeconds(dur);
    removeEffect(world(), strands);
    stopHeldClip(*this, webbedUpAnimation);
    web = false;
    freeze = false;
}

engine::Task StatusC::OnBuff(bool StatusC::*flag, int StatusC::*value, int amount, float dur) {
    // A running buff is neither refreshed nor stacked.
    if (this->*flag) {
        co_return;
    }
    this->*flag = true;
    // Stored before CalculateStatus, which adds buffAtk and buffMatk into the attack sums. The
    // value is replaced, not added to.
    this->*value = amount;
    CalculateStatus();
    co_await engine::waitForSeconds(dur);
    // Zeroed before the second calculation, so that the sums lose the buff again.
    this->*value = 0;
    this->*flag = false;
    CalculateStatus();
}

} // namespace game
