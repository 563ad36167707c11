#pragma once

#include "engine/animation/animator.h"
#include "engine/core/coroutine.h"
#include "engine/core/template_ref.h"
#include "game/combat/model_clips.h"
#include "game/combat/status_c.h"
#include "game/creatures/creature_body.h"

#include <string>

namespace engine {
class Component;
class GameObject;
} // namespace engine

namespace game::creatures {

// What a hostile animal and a companion do alike when they fight. `Fighter` is the AI component:
// the functions read the fields both name the same (`useStateMachine`, `animator`, `mainModel`,
// the clip names, `stability`, `cancelAttack`, `followTarget`, `hurtVoice`), so each keeps its
// own authored fields and its own rules round these moves.

constexpr float kFighterFade = 0.2f;

// Runs or stands: the state machine's "run" flag, else a cross-fade to the moving or idle clip.
template <class Fighter> void showRunning(Fighter& f, bool run) {
    if (f.useStateMachine) {
        if (auto* a = f.animator.get()) {
            a->setBool("run", run);
        }
    } else {
        crossFade(f.mainModel.get(), run ? f.movingAnimation : f.idleAnimation, kFighterFade);
    }
}

// Plays an attack or skill clip: as a state of the state machine, else on the model at once.
template <class Fighter> void showAction(Fighter& f, const std::string& clip) {
    if (f.useStateMachine) {
        if (auto* a = f.animator.get(); a && !clip.empty()) {
            a->play(clip);
        }
    } else {
        playClip(f.mainModel.get(), clip);
    }
}

// Keeps the state machine's "hurt" flag on while the fighter flinches.
template <class Fighter> void showHurt(Fighter& f) {
    if (f.useStateMachine) {
        if (auto* a = f.animator.get()) {
            a->setBool("hurt", f.flinch);
        }
    }
}

// The first half of taking a hit: false for a stable fighter, which ignores it. Otherwise it
// cries out while it still lives, drops the attack under way and turns to its target.
template <class Fighter> bool takeHit(Fighter& f, const StatusC* s) {
    if (f.stability) {
        return false;
    }
    if (s && s->health >= 1) {
        playVoice(f.gameObject(), f.hurtVoice);
    }
    f.cancelAttack = true;
    if (auto* target = f.followTarget.get()) {
        faceFlat(f.gameObject(), target->transform().position());
    }
    return true;
}

// The hurt clip at once, then back to the running clip behind it.
template <class Fighter> void showFlinch(Fighter& f) {
    if (!f.useStateMachine) {
        playNowQueued(f.mainModel.get(), f.hurtAnimation);
        crossFade(f.mainModel.get(), f.movingAnimation, kFighterFade);
    }
}

// Holds `flag` on for `seconds` (a knock-back, a lunge). The flag is a field of the component
// that runs the task, so it outlives it.
engine::Task holdFor(bool& flag, float seconds);

// Sends the strike volume from `point` (or the fighter itself) carrying its strength; `side` is
// the tag the volume is set up with.
void strikeFrom(const engine::Component& fighter, const engine::TemplateRef& volumeTemplate,
                engine::GameObject* point, int atk, int matk, const std::string& side);

} // namespace game::creatures
