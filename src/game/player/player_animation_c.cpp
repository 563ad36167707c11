/*
 * Prepares the player's model for playing legacy clips by name and lets other code fade between
 * them. The start method picks the model, rebinds its clips and sets their speeds, wrap mode and
 * layer. From then on update changes the run clip's speed when the controller's sprint flag
 * changes. The free function crossFadeOn is independent of the component and works on whatever
 * model it is given.
 */
#include "game/player/player_animation_c.h"

#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "game/player/attack_trigger_c.h"
#include "game/player/joystick_event.h"
#include "game/player/player_input_controller_c.h"

namespace game {

namespace {

// The model's own component is preferred; its children are searched only when it has none.
engine::Animation* clipsOf(engine::GameObject& model) {
    if (auto* a = model.getComponent<engine::Animation>()) {
        return a;
    }
    return model.getComponentInChildren<engine::Animation>(true);
}

// A name without a matching clip is skipped, so an animal need not have all the clips.
void setSpeed(engine::Animation& clips, const std::string& name, float speed) {
    if (auto* state = clips.state(name)) {
        state->setSpeed(speed);
    }
}

} // namespace

void crossFadeOn(engine::GameObject& model, const std::string& clip, float fadeLength) {
    if (auto* clips = clipsOf(model)) {
        clips->crossFade(clip, fadeLength);
    } else {
        engine::log(model.name() + ": no Animation to play \"" + clip + "\" on");
    }
}

void PlayerAnimationC::start() {
    // The attack controller names the model, and plays legacy clips on it from now on.
    engine::GameObject* chosen = nullptr;
    // Without an attack controller, or with one that names no model, the clips are played on this
    // object itself. PlayerInputControllerC copies useStateMachine in its own start, so the value
    // it gets depends on which of the two starts runs first.
    if (auto* attack = getComponent<AttackTriggerC>()) {
        chosen = attack->mainModel.get();
        attack->useStateMachine = false;
    }
    model_ = chosen ? chosen->handle() : gameObject().handle();
    engine::Animation* clips = clipsOf(*model_.get());
    if (!clips) {
        engine::log(gameObject().name() + ": PlayerAnimationC: model " + model_->name() +
                    " has no Animation");
        return;
    }
    // Something may have read the clips before the model's parts were built; bind them now.
    clips->rebind();
    setSpeed(*clips, run, runMaxAnimationSpeed);
    setSpeed(*clips, right, runMaxAnimationSpeed);
    setSpeed(*clips, left, runMaxAnimationSpeed);
    setSpeed(*clips, back, backMaxAnimationSpeed);
    if (auto* state = clips->state(jump)) {
        // The jump clip holds its last pose when it runs out, until the controller's jumping
        // sequence fades to the landing clip.
        state->setWrapMode(engine::WrapMode::ClampForever);
    }
    if (auto* state = clips->state(hurt)) {
        state->setLayer(kHurtLayer);
    }
}

void PlayerAnimationC::update() {
    // A sprint plays the run clip faster; its end gives the run clip its usual speed back.
    const auto* control = getComponent<PlayerInputControllerC>();
    const bool sprinting = control && control->sprint;
    // Speeds are written on a change only. While allowAnims is off the change is not recorded
    // either, so it is applied once animations are allowed again.
    if (sprinting == sprinting_ || !allowAnims) {
        return;
    }
    sprinting_ = sprinting;
    if (auto* m = model_.get()) {
        if (auto* clips = clipsOf(*m)) {
            // With the default values the run clip goes from speed 1.0 to 1.5 and back.
            setSpeed(*clips, run, sprinting ? sprintAnimationSpeed : runMaxAnimationSpeed);
        }
    }
}

// Run wins when both joystick flags are set. The result refers to a member, so it lives no longer
// than this component.
const std::string& PlayerAnimationC::landingClip() const {
    if (JoystickEvent::Run) {
        return run;
    }
    return JoystickEvent::walk ? walk : idle;
}

PROWL_COMPONENT(PlayerAnimationC) {
    using A = PlayerAnimationC;
    t.field("runMaxAnimationSpeed", &A::runMaxAnimationSpeed)
        .field("backMaxAnimationSpeed", &A::backMaxAnimationSpeed)
        .field("sprintAnimationSpeed", &A::sprintAnimationSpeed)
        .field("idle", &A::idle)
        .names("clip")
        .field("walk", &A::walk)
        .names("clip")
        .field("run", &A::run)
        .names("clip")
        .field("right", &A::right)
        .names("clip")
        .field("left", &A::left)
        .names("clip")
        .field("back", &A::back)
        .names("clip")
        .field("jump", &A::jump)
        .names("clip")
        .field("hurt", &A::hurt)
        .names("clip")
        .field("allowAnims", &A::allowAnims);
}

} // namespace game
