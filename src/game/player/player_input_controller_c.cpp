/*
 * Drives the player animal from its controls: jump, sprint, stamina, the run toggle and the
 * tutorial jump. The start method gathers handles to the motor, the mover and the level's objects,
 * and update reads the buttons, starts coroutines and writes speeds to the motor. The coroutines
 * and update meet in shared flags: alwJump bars a second jump, sprint and its running number
 * govern the drain, and recover with recoverStamina paces the refill. The dodge, meals and nights
 * use the same flags.
 */
#include "game/player/player_input_controller_c.h"

#include "engine/animation/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/rigidbody.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/virtual_joystick.h"
#include "engine/ui/widgets.h"
#include "game/combat/status_c.h"
#include "game/hud/gui_functions.h"
#include "game/hud/tutorials.h"
#include "game/player/ai_friend_c.h"
#include "game/player/attack_trigger_c.h"
#include "game/player/character_motor_c.h"
#include "game/player/joystick_event.h"
#include "game/player/player_animation_c.h"
#include "game/player/player_buttons.h"
#include "game/state/implementation.h"
#include "game/state/keys.h"
#include "game/state/level_events.h"
#include "game/state/require.h"
#include "game/state/services.h"

namespace game {

namespace {

// The HUD finds the controller through what it sees of it.
[[maybe_unused]] const bool foundAsPlayerControls =
    implementedBy<PlayerControls, PlayerInputControllerC>();

constexpr const char* kMoveJoystick = "Move_Turn_Joystick1";
constexpr float kDragablePush = 20.0f;

// Gives an empty handle when the world has no such object, so callers can store the result without
// a check. The template keyword is needed because found has a dependent type.
template <class T> engine::Handle<T> findOne(const engine::World& world) {
    T* found = world.findObjectOfType<T>(true);
    return found ? found->template handle<T>() : engine::Handle<T>();
}

engine::Handle<engine::VirtualJoystick> joystickHandle(const engine::World& world) {
    engine::VirtualJoystick* j = playerJoystick(world, kMoveJoystick);
    return j ? j->handle<engine::VirtualJoystick>() : engine::Handle<engine::VirtualJoystick>();
}

// Without a settings store the answer is 1. The callers act on 0 alone, so tutorial steps are then
// skipped.
int storedTutorial(const engine::Component& self) {
    auto* store = service<engine::SettingsStore>(self, "settings");
    return store ? store->getInt(keys::Tutorial) : 1;
}

} // namespace

void PlayerInputControllerC::DodgeSetting::describe(engine::RecordBuilder<DodgeSetting>& r) {
    r.field("canDodgeRoll", &DodgeSetting::canDodgeRoll)
        .field("staminaUse", &DodgeSetting::staminaUse)
        .field("dodgeForward", &DodgeSetting::dodgeForward)
        .field("dodgeLeft", &DodgeSetting::dodgeLeft)
        .field("dodgeRight", &DodgeSetting::dodgeRight)
        .field("dodgeBack", &DodgeSetting::dodgeBack);
}

// Resets the flags of play and collects the components. Those of the same animal are optional
// here, and the places that use them test their handles.
void PlayerInputControllerC::start() {
    FastRun = false;
    tutorial1 = false;
    tutu = findOne<Tutorials>(world());
    stick = joystickHandle(world());
    eats = false;
    runr = false;
    tutorial = false;
    if (auto* m = getComponent<CharacterMotorC>()) {
        motor = m->handle<CharacterMotorC>();
    }
    if (auto* c = getComponent<engine::CharacterMover>()) {
        controller = c->handle<engine::CharacterMover>();
    }
    // This replaces the stamina value set in the scene: the animal begins with a full reserve.
    stamina = maxStamina;
    // A model assigned in the scene is kept; StatusC supplies one only when the field is empty.
    if (!mainModel) {
        if (auto* status = getComponent<StatusC>()) {
            mainModel = status->mainModel;
        }
    }
    if (auto* attack = getComponent<AttackTriggerC>()) {
        useStateMachine = attack->useStateMachine;
    }
    findLevelObjects();
    if (HomePopUp) {
        HomePopUp->gameObject().setActive(false);
    }
}

// Each handle is simply left empty when the level lacks the object. The check comes at the point
// of use, so an absent object matters only to the action that needs it.
void PlayerInputControllerC::findLevelObjects() {
    guiFunc = findOne<GUIFunctions>(world());
    auto* level = findImplementation<LevelEvents>(world(), true);
    questM = level ? level->handle<LevelEvents>() : engine::Handle<LevelEvents>();
    aifriend = findOne<AIfriendC>(world());
    daynight = interfaceHandle(findImplementation<NightSwitch>(world(), true));
}

// Called from update on each frame outside meals, also in scenes without an on-screen joystick, so
// an empty stick is passed over. JoystickAxisZero insists on having one.
void PlayerInputControllerC::Walk() {
    if (auto* s = stick.get()) {
        s->setSpeeds(kWalkSpeeds.x, kWalkSpeeds.y);
    }
}

void PlayerInputControllerC::Run() {
    if (auto* s = stick.get()) {
        s->setSpeeds(kRunSpeeds.x, kRunSpeeds.y);
    }
}

void PlayerInputControllerC::JoystickAxisZero() {
    require(stick, *this, "stick").setSpeeds(0.0f, 0.0f);
}

// Changes the flag only; update turns it into stick speeds through Run or Walk.
void PlayerInputControllerC::RunWalkToggle() {
    if (storedTutorial(*this) == 0) {
        engine::GameObject& level = require(questM, *this, "questM").gameObject();
        requireComponent<Tutorials>(level, *this, "questM").tutorialOk();
    }
    FastRun = !FastRun;
    // The button's colour is changed after the flip, once FastRun holds its new value.
    require(guiFunc, *this, "guiFunc").ChangeRunBtnColor();
}

// Adds one point and sets the delay before the next. With staminaRecover at 1.0 the next point is
// due after 0.98 seconds. A step that reaches the maximum, such as 99.5 to 100.5 of 100, is cut
// back to it and ends the recovery.
void PlayerInputControllerC::StaminaRecovery() {
    stamina += 1.0f;
    if (stamina >= maxStamina) {
        stamina = maxStamina;
        recover = false;
        recoverStamina = 0.0f;
    } else {
        recoverStamina = staminaRecover - 0.02f;
    }
}

bool PlayerInputControllerC::jumpRequested() const {
    // A steers; the jump is the "Jump" button alone (Space, the pad's A, the on-screen button).
    return playerButton(world(), "Jump");
}

// The stick counts by the length of its push and not its direction: pulled straight back by 0.8 it
// still gives 0.8. Because the larger value wins, a negative axis reading can only be returned
// when there is no stick.
float PlayerInputControllerC::forwardInput() const {
    auto* input = world().services().get<engine::Input>();
    float v = input ? input->getAxis("Vertical") : 0.0f;
    if (const auto* s = stick.get()) {
        // Steering follows the view, so any push is a push along the animal's heading.
        v = std::max(v, std::min(1.0f, glm::length(s->axes())));
    }
    return v;
}

// Does not look at alwJump itself, so callers must check it first or two jump sequences would
// overlap.
void PlayerInputControllerC::startJump() {
    if (auto* model = mainModel.get()) {
        if (auto* clips = getComponent<PlayerAnimationC>()) {
            // A quick blend, or the wind-up crouch at the clip's start would be blended away.
            crossFadeOn(*model, clips->jump, kJumpBlend);
        }
    }
    startCoroutine(jumping());
}

float PlayerInputControllerC::jumpWindUp() const {
    // On the run the stride carries the cat off; a full crouch would feel like lag.
    return JoystickEvent::Run || sprint ? kRunningJumpWindUp : kJumpWindUp;
}

// Plays a jump in three steps: the wind-up, the take-off with its sound, and the fade to the
// landing clip 0.4 seconds later. Another 0.3 seconds pass before the next jump is allowed.
engine::Task PlayerInputControllerC::jumping() {
    // Held from the press, so the crouch cannot be interrupted by a second jump or the stick.
    alwJump = true;
    co_await engine::waitForSeconds(jumpWindUp());
    // The small lift scales with the frame time: a frame of 0.02 seconds raises the animal by
    // 0.06. The cap limits it to 3 units after a very long frame.
    const float lift = std::min(1.0f, world().time().deltaTime) * 3.0f;
    transform().setPosition(transform().position() + engine::kUp * lift);
    CharacterMotorC* m = motor.get();
    if (m) {
        // The motor sees the jump as held for both waits below, 0.7 seconds in all, unless
        // onDisable clears it earlier.
        m->inputJump = true;
    }
    if (JumpSound) {
        if (auto* source = getComponent<engine::AudioSource>()) {
            source->playOneShot(JumpSound, 1.0f);
        }
    }
    co_await engine::waitForSeconds(0.4f);
    if (auto* model = mainModel.get()) {
        if (auto* clips = getComponent<PlayerAnimationC>()) {
            crossFadeOn(*model, clips->landingClip());
        }
    }
    co_await engine::waitForSeconds(0.3f);
    alwJump = false;
    // The motor is taken from its handle again, as it may have gone during the waits.
    if ((m = motor.get())) {
        m->inputJump = false;
    }
}

// Takes one point for every useStamina seconds of a sprint. The number ties this drain to its own
// sprint: if the button is released and pressed again within one wait, sprints_ has moved on and
// the old drain ends. Without it two drains would run side by side and empty the reserve twice as
// fast.
engine::Task PlayerInputControllerC::staminaDrain(unsigned sprintNumber) {
    while (sprint && sprintNumber == sprints_) {
        co_await engine::waitForSeconds(useStamina);
        // The sprint may have ended during the wait, and a point must not be taken for the time
        // after it.
        if (!sprint || sprintNumber != sprints_) {
            break;
        }
        stamina = stamina > 0.0f ? stamina - 1.0f : 0.0f;
        if (stamina < 0.0f) {
            stamina = 0.0f;
        }
    }
}

// A sprint goes on while the button is held and stamina is left. Letting go leaves canSprint
// alone; running dry with the button down clears it, and recoverWhileResting sets it again after
// the release.
void PlayerInputControllerC::endSprintIfDone() {
    const bool held = playerButton(world(), "Sprint");
    if (held && stamina > 0.0f) {
        return;
    }
    // An emptied sprint needs a fresh press of the button.
    canSprint = held ? false : canSprint;
    stopSprint();
}

// The shared end of a sprint, for update and onDisable. Clearing the flag also stops the drain at
// its next check, and the full staminaRecover delay must pass before the first point returns.
void PlayerInputControllerC::stopSprint() {
    sprint = false;
    recover = true;
    recoverStamina = staminaRecover;
    if (auto* m = motor.get()) {
        m->movement.maxForwardSpeed = walkSpeed;
        m->movement.maxSidewaysSpeed = walkSpeed;
    }
}

void PlayerInputControllerC::onDisable() {
    // Hidden mid-jump or mid-sprint (a cutscene, a menu), the sequences stop where they are;
    // nothing may stay stuck for when the animal comes back.
    alwJump = false;
    if (auto* m = motor.get()) {
        m->inputJump = false;
    }
    // A resting animal is left out, because stopSprint would start its recovery delay over again.
    if (sprint) {
        stopSprint();
    }
}

// Runs only on frames without a sprint, since update returns before it otherwise.
void PlayerInputControllerC::recoverWhileResting(float dt) {
    if (!canSprint && !playerButton(world(), "Sprint")) {
        canSprint = true;
    }
    if (!recover || stamina >= maxStamina) {
        return;
    }
    // At most one point comes back per frame, however long the frame was.
    recoverStamina -= dt;
    if (recoverStamina <= 0.0f) {
        StaminaRecovery();
    }
}

// A sprint needs the button, a forward push, ground under the mover, a released button since the
// last emptied sprint, and some stamina.
void PlayerInputControllerC::startSprintIfAsked() {
    const engine::CharacterMover* mover = controller.get();
    if (playerButton(world(), "Sprint") && forwardInput() > 0.0f && mover &&
        (mover->collisionFlags() & engine::kMoveBelow) && canSprint && stamina > 0.0f) {
        // The flag and the new number must be in place before the drain runs, as its loop tests
        // both.
        sprint = true;
        startCoroutine(staminaDrain(++sprints_));
    }
}

// The order of the steps matters. The run toggle comes first so that its new value sets the
// stick's speeds in the same frame, and a running sprint is checked for its end before its speeds
// are written or stamina is refilled.
void PlayerInputControllerC::update() {
    // The on-screen run button, when the scene has one, works the run toggle.
    if (playerButtonDown(world(), "Run")) {
        RunWalkToggle();
    }
    GUIFunctions& gui = require(guiFunc, *this, "guiFunc");
    engine::Image& eatButton = require(gui.Eat, gui, "Eat");
    auto* button = eatButton.gameObject().getComponent<engine::Button>();
    // While the animal eats, the button is locked against a second meal and the meal bar is
    // advanced.
    if (eat) {
        gui.Eatbar();
        if (button) {
            button->interactable = false;
        }
    } else {
        if (button) {
            button->interactable = true;
        }
        if (FastRun) {
            Run();
        } else {
            Walk();
        }
    }
    // The joystick is fetched again on every frame, so one that was replaced or removed is
    // noticed. Walk and Run above still used the handle from the frame before.
    stick = joystickHandle(world());

    if (!eat && jumpRequested() && !alwJump) {
        startJump();
    }
    startDodgeIfAsked();
    // The tutorial's jump needs no button. The step is reported as done even if a jump was already
    // under way, and clearing tutorial1 keeps it from repeating.
    if (tutorial1 && storedTutorial(*this) == 0) {
        if (!alwJump) {
            startJump();
        }
        require(tutu, *this, "tutu").tutorialOk();
        tutorial1 = false;
    }
    if (sprint) {
        endSprintIfDone();
    }
    // Tested a second time because endSprintIfDone may just have ended the sprint; that frame then
    // goes on to the recovery. The return below keeps stamina from refilling during a sprint.
    if (sprint) {
        if (auto* m = motor.get()) {
            m->movement.maxForwardSpeed = sprintSpeed;
            m->movement.maxSidewaysSpeed = sprintSpeed;
        }
        return;
    }
    recoverWhileResting(world().time().deltaTime);
    // A sprint begun here leaves the motor at its present speed until the next update writes
    // sprintSpeed.
    startSprintIfAsked();
}

// Pushes what the mover has touched, provided it carries the Dragable tag and a Rigidbody. The
// force follows the animal's heading and not the direction of the contact, and it is added per
// hit: a body listed twice gets it twice.
void PlayerInputControllerC::pushBodies() {
    const auto* mover = controller.get();
    if (!mover) {
        return;
    }
    for (const engine::MoverHit& hit : mover->hits()) {
        if (!hit.collider || !hit.collider->gameObject().compareTag("Dragable")) {
            continue;
        }
        if (auto* body = hit.collider->gameObject().getComponent<engine::Rigidbody>()) {
            body->addForce(transform().forward() * kDragablePush);
        }
    }
}

PROWL_COMPONENT(PlayerInputControllerC) {
    using P = PlayerInputControllerC;
    t.field("leoprd", &P::leoprd)
        .field("JumpSound", &P::JumpSound)
        .field("waterText", &P::waterText)
        .field("mainModel", &P::mainModel)
        .field("CFPP", &P::CFPP)
        .field("showHomePopUp", &P::showHomePopUp)
        .field("walkSpeed", &P::walkSpeed)
        .field("sprintSpeed", &P::sprintSpeed)
        .field("canSprint", &P::canSprint)
        .field("staminaRecover", &P::staminaRecover)
        .field("useStamina", &P::useStamina)
        .field("EatingAnim", &P::EatingAnim)
        .names("clip")
        .field("SleepingAnim", &P::SleepingAnim)
        .names("clip")
        .field("maxStamina", &P::maxStamina)
        .field("stamina", &P::stamina)
        .field("staminaGauge", &P::staminaGauge)
        .field("staminaBorder", &P::staminaBorder)
        .field("HomePopUp", &P::HomePopUp)
        .field("tutorial", &P::tutorial)
        .field("tutorialprogress", &P::tutorialprogress)
        .field("useStateMachine", &P::useStateMachine)
        .field("dodgeRollSetting", &P::dodgeRollSetting)
        .op("Walk", &P::Walk)
        .op("Run", &P::Run)
        .op("JoystickAxisZero", &P::JoystickAxisZero)
        .op("RunWalkToggle", &P::RunWalkToggle)
        .op("TutorialJump", &P::TutorialJump)
        .op("StaminaRecovery", &P::StaminaRecovery)
        .op("EatDown", &P::EatDown)
        .op("Sleep", &P::Sleep)
        .op("SecondCubNight", &P::SecondCubNight)
        .op("StopAnimOnSuccess", &P::StopAnimOnSuccess);
}

} // namespace game
