#pragma once

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "game/combat/model_clips.h"
#include "game/combat/status_c.h"
#include "game/creatures/creature_body.h"

#include <string>
#include <string_view>

namespace game::creatures {

// How an animal's AI starts: its model and strike point default to the animal itself, its
// status learns how the model is animated and lends its attack powers, and the model stands
// idle (or its state machine is found). Without a StatusC the AI says so in the log and switches
// itself off; nullptr then.
template <class AI> StatusC* startAnimal(AI& ai, std::string_view kind) {
    engine::GameObject& self = ai.gameObject();
    if (!ai.attackPoint) {
        ai.attackPoint = self.handle();
    }
    if (!ai.mainModel) {
        ai.mainModel = self.handle();
    }
    auto* s = ai.template getComponent<StatusC>();
    if (!s) {
        engine::log(self.name() + ": " + std::string(kind) +
                    ": no StatusC; the animal stays still");
        ai.setEnabled(false);
        return nullptr;
    }
    s->useStateMachine = ai.useStateMachine;
    s->mainModel = ai.mainModel;
    ai.atk = s->atk;
    ai.matk = s->matk;
    ai.followState = AI::AIState::Idle;
    if (ai.useStateMachine) {
        if (!ai.animator) {
            if (auto* a = stateMachine(ai.mainModel.get())) {
                ai.animator = a->template handle<engine::Animator>();
            }
        }
    } else {
        playClip(ai.mainModel.get(), ai.idleAnimation);
    }
    return s;
}

} // namespace game::creatures
