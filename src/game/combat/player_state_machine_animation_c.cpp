/*
 * Plays animation states by name on an animator that is looked up on first use and then kept in a
 * handle. Both play methods go through machine() and do nothing when it returns null, so a model
 * without a state machine costs one log line per call.
 */
#include "game/combat/player_state_machine_animation_c.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "game/combat/model_clips.h"

namespace game {

engine::Animator* PlayerStateMachineAnimationC::machine() {
    if (auto* a = animator.get()) {
        return a;
    }
    // An assigned mainModel is searched first choice; without one the component's own object is
    // used.
    auto* model = mainModel.get() ? mainModel.get() : &gameObject();
    auto* found = stateMachine(model);
    if (!found) {
        engine::log(gameObject().name() + ": PlayerStateMachineAnimationC: no state machine");
        return nullptr;
    }
    animator = found->handle<engine::Animator>();
    return found;
}

void PlayerStateMachineAnimationC::AttackAnimation(std::string state) {
    auto* a = machine();
    if (!a) {
        return;
    }
    // An empty parameter name skips this step.
    if (!jumpParameter.empty()) {
        a->setBool(jumpParameter, false);
    }
    a->play(state);
}

void PlayerStateMachineAnimationC::PlayAnim(std::string state) {
    if (auto* a = machine()) {
        a->play(state);
    }
}

PROWL_COMPONENT(PlayerStateMachineAnimationC) {
    using P = PlayerStateMachineAnimationC;
    t.field("animator", &P::animator)
        .field("mainModel", &P::mainModel)
        .field("jumpParameter", &P::jumpParameter)
        .op("AttackAnimation", &P::AttackAnimation)
        .op("PlayAnim", &P::PlayAnim);
}

} // namespace game
