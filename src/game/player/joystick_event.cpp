/*
 * Turns joystick motion into clips, footstep sounds and footprints. Moves and releases arrive
 * through the connections made in onEnable() or by direct calls to the two public handlers. A move
 * finds the animal in charge, gives up if it is jumping or eating, and chooses a gait from the
 * length of the push and the FastRun setting. A release ends the gait, returns to idle and moves
 * the tutorial on.
 */
#include "game/player/joystick_event.h"

#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/virtual_controls.h"
#include "game/hud/tutorials.h"
#include "game/player/footprint_system.h"
#include "game/player/player_input_controller_c.h"
#include "game/state/implementation.h"
#include "game/state/keys.h"
#include "game/state/level_events.h"
#include "game/state/require.h"
#include "game/state/services.h"

#include <cmath>

namespace game {

namespace {
constexpr const char* kMovement = "Move_Turn_Joystick1";
}

void JoystickEvent::start() {
    // The two gait flags are shared across the class, so the start of any one model clears them
    // for all.
    walk = false;
    Run = false;
    // The reference may stay unset after this, which onJoystickMove() allows for by using the
    // animal above this model.
    if (!questM) {
        if (auto* q = findImplementation<LevelEvents>(world(), true)) {
            questM = q->handle<LevelEvents>();
        }
    }
    findFootprints();
}

void JoystickEvent::findFootprints() {
    if (!footprint) {
        if (auto* f = world().findObjectOfType<FootprintSystem>(true)) {
            footprint = f->handle<FootprintSystem>();
        }
    }
}

void JoystickEvent::onEnable() {
    auto* controls = world().services().get<engine::VirtualControls>();
    // Without the controls service nothing is connected, and the handlers then run only when
    // called directly.
    if (!controls) {
        return;
    }
    // The callbacks capture `this`, so the connections are kept and must be cut before the
    // component goes; onDisable() and onDestroy() both do so.
    moved_ = controls->onJoystickMoved([this](const engine::JoystickMotion& m) {
        onJoystickMove(std::string(m.name), {m.x, m.y});
    });
    released_ = controls->onJoystickReleased(
        [this](const engine::JoystickMotion& m) { onJoystickRelease(std::string(m.name)); });
}

void JoystickEvent::onDisable() {
    moved_.disconnect();
    released_.disconnect();
}

void JoystickEvent::onDestroy() {
    onDisable();
}

void JoystickEvent::crossFade(const char* clip) {
    if (auto* clips = getComponent<engine::Animation>()) {
        clips->crossFade(clip);
    }
}

// The sounds are whole objects switched on and off, and either may be unassigned. Passing false
// twice silences both, as a release does.
void JoystickEvent::sounds(bool walking, bool runningSound) {
    if (auto* w = Walksound.get()) {
        w->setActive(walking);
    }
    if (auto* r = Runsound.get()) {
        r->setActive(runningSound);
    }
}

void JoystickEvent::gait(bool running) {
    crossFade(running ? "Run" : "Walk");
    sounds(!running, running);
    (running ? Run : walk) = true;
}

void JoystickEvent::footprints(const char* state) {
    // The stick can move in the frame the model is shown again, before its first frame.
    findFootprints();
    require(footprint, *this, "footprint").drawFootprint(state);
}

void JoystickEvent::onJoystickMove(const std::string& joystick, engine::Vec2 axes) {
    // Set before the checks below, so a move of a stick with another name, or one made while
    // jumping or eating, also counts as having used the joystick.
    tutorial = true;
    // The level's active animal; outside a level (a test bed) the animal this model belongs to.
    PlayerInputControllerC* own =
        questM.unset() ? gameObject().getComponentInParent<PlayerInputControllerC>() : nullptr;
    // With questM set, the animal comes from the level, whichever model this component sits on.
    engine::GameObject& player =
        own ? own->gameObject() : require(questM, *this, "questM").activePlayer();
    auto& control = requireComponent<PlayerInputControllerC>(player, *this, "active player");
    isJumping = control.alwJump;
    iseating = control.eat;
    if (isJumping || iseating || joystick != kMovement) {
        return;
    }
    // The animal turns to face its push, so the push's length is how far forward it goes.
    float y = std::hypot(axes.x, axes.y);
    // Written as a negated comparison so that a NaN length is rejected along with zero.
    if (!(y > 0.0f)) {
        return;
    }
    y = std::min(y, 1.0f);
    const bool fast = PlayerInputControllerC::FastRun;
    // Axes of (0.3, 0.3) have length 0.42, a light push; (0.4, 0.4) gives 0.57, a full one.
    if (y < kFullPush) {
        if (fast) {
            // A light push in fast mode plays the run clip at 0.7 speed. It leaves no footprints,
            // unlike the other three cases.
            if (auto* clips = getComponent<engine::Animation>()) {
                if (auto* state = clips->state("Run")) {
                    state->setSpeed(kLightRunSpeed);
                }
            }
            gait(true);
        } else {
            gait(false);
            footprints("Walking");
        }
        return;
    }
    // A full push still walks when FastRun is off. The name given to footprints() only selects the
    // pause between prints, and both names give the same one.
    gait(fast);
    footprints("Running");
}

engine::Task JoystickEvent::tutorialOkLater() {
    co_await engine::waitForSeconds(1.5f);
    // The level is looked up after the wait, so what counts is questM as it stands 1.5 seconds
    // after the release.
    engine::GameObject& level = require(questM, *this, "questM").gameObject();
    requireComponent<Tutorials>(level, *this, "questM").tutorialOk();
}

void JoystickEvent::onJoystickRelease(const std::string& joystick) {
    if (joystick == kMovement) {
        sounds(false, false);
        walk = false;
        Run = false;
        // Tested before the block below can set tutorial1, so the release that sets it does not
        // also start the delayed step; releases after it do.
        if (tutorial1) {
            startCoroutine(tutorialOkLater());
        }
        auto* store = service<engine::SettingsStore>(*this, "settings");
        // Needs an earlier move and a stored tutorial value of 0. The step itself is confirmed
        // only at progress 1, but tutorial1 is set either way.
        if (tutorial && store && store->getInt(keys::Tutorial) == 0) {
            engine::GameObject& level = require(questM, *this, "questM").gameObject();
            auto& tutorials = requireComponent<Tutorials>(level, *this, "questM");
            if (tutorials.progress == 1) {
                tutorials.tutorialOk();
            }
            tutorial1 = true;
        }
        // The other two joysticks also return the model to idle but leave the sounds and gait
        // flags as they are.
        crossFade("Idle");
    } else if (joystick == "Move_Turn_Joystick2" || joystick == "Move_Turn_Joystick3") {
        crossFade("Idle");
    }
}

PROWL_COMPONENT(JoystickEvent) {
    t.field("footprint", &JoystickEvent::footprint)
        .field("questM", &JoystickEvent::questM)
        .field("Walksound", &JoystickEvent::Walksound)
        .field("Runsound", &JoystickEvent::Runsound)
        .field("tutorial", &JoystickEvent::tutorial)
        .field("tutorial1", &JoystickEvent::tutorial1);
}

} // namespace game
