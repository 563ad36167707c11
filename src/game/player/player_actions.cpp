// The controller's timed actions: the dodge roll, eating and sleeping at the den.
#include "engine/animation/animation.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/virtual_joystick.h"
#include "game/combat/player_state_machine_animation_c.h"
#include "game/combat/status_c.h"
#include "game/hud/minimap_mark.h"
#include "game/player/character_motor_c.h"
#include "game/player/player_animation_c.h"
#include "game/player/player_buttons.h"
#include "game/player/player_input_controller_c.h"
#include "game/state/den_family.h"
#include "game/state/implementation.h"
#include "game/state/keys.h"
#include "game/state/level_events.h"
#include "game/state/require.h"
#include "game/state/services.h"

#include <cmath>

namespace game {

namespace {

constexpr float kRollSeconds = 0.5f;
constexpr float kMealSeconds = 2.0f;
constexpr int kMealHealth = 40;
// The eating and roll clips are moved to these layers when they are played, both above the layer 5
// that PlayerAnimationC gives the hurt clip.
constexpr int kEatingLayer = 25;
constexpr int kRollLayer = 18;
constexpr float kPlainNight = 3.0f;
constexpr float kCubNight = 5.0f;
constexpr int kCubQuest = 15;
// A lean of this size or less counts as centred when the dodge direction is chosen.
constexpr float kStickDeadZone = 0.2f;

// Looks on the model object itself and not among its children. An empty handle gives nullptr, so
// callers need a single test for both cases.
engine::Animation* clipsOn(const engine::Handle<engine::GameObject>& model) {
    engine::GameObject* m = model.get();
    return m ? m->getComponent<engine::Animation>() : nullptr;
}

} // namespace

// An animal without a motor is passed over, so the timed actions can call this without checking
// first.
void PlayerInputControllerC::takeControl(bool motorControls) {
    if (auto* m = motor.get()) {
        m->canControl = motorControls;
    }
}

// Reads the engine axes first and lets the on-screen stick replace both of them once it is off
// centre. A lean of x 0.5, y 0.3 picks the right dodge; x 0.15, y 0.1 stays within the dead zone
// and picks the forward one. An exact diagonal is never sideways, because x must be strictly
// larger than y in size.
const std::string& PlayerInputControllerC::dodgeClip() const {
    // The stick says where to: sideways when it leans more that way, back when pulled.
    const auto* input = world().services().get<engine::Input>();
    float x = input ? input->getAxis("Horizontal") : 0.0f;
    float y = input ? input->getAxis("Vertical") : 0.0f;
    if (const auto* s = stick.get(); s && std::abs(s->axes().x) + std::abs(s->axes().y) > 0.0f) {
        x = s->axes().x;
        y = s->axes().y;
    }
    const DodgeSetting& d = dodgeRollSetting;
    if (std::abs(x) > std::abs(y) && std::abs(x) > kStickDeadZone) {
        return x > 0.0f ? d.dodgeRight : d.dodgeLeft;
    }
    return y < -kStickDeadZone ? d.dodgeBack : d.dodgeForward;
}

// Called from update on each frame. A roll cannot begin during another roll, a meal or a jump,
// since these share the motor's control and the model's clips.
void PlayerInputControllerC::startDodgeIfAsked() {
    if (!dodgeRollSetting.canDodgeRoll || dodging || eat || alwJump) {
        return;
    }
    const auto* input = world().services().get<engine::Input>();
    // playerButtonDown knows on-screen buttons only, so the engine input has to be asked
    // separately for keys and pads.
    if (playerButtonDown(world(), "Dodge") || (input && input->getButtonDown("Dodge"))) {
        startCoroutine(dodgeRoll(dodgeClip()));
    }
}

// The clip name is taken by value: the coroutine outlives the call that started it and needs its
// own copy across the waits.
engine::Task PlayerInputControllerC::dodgeRoll(std::string anim) {
    if (stamina < static_cast<float>(dodgeRollSetting.staminaUse) || dodging) {
        co_await engine::nextFrame();
    }
    if (useStateMachine) {
        if (auto* machine = getComponent<PlayerStateMachineAnimationC>()) {
            machine->AttackAnimation(anim);
        }
    } else if (auto* clips = clipsOn(mainModel)) {
        if (auto* state = clips->state(anim)) {
            state->setLayer(kRollLayer);
            clips->play(anim);
        }
    }
    // From here until the end of the roll startDodgeIfAsked turns new requests away.
    dodging = true;
    stamina -= static_cast<float>(dodgeRollSetting.staminaUse);
    auto* status = getComponent<StatusC>();
    if (status) {
        status->dodge = true;
    }
    takeControl(false);
    co_await engine::waitForSeconds(kRollSeconds);
    // The component is looked up again, because the pointer from before the wait may no longer be
    // good half a second later.
    if ((status = getComponent<StatusC>())) {
        status->dodge = false;
    }
    recover = true;
    takeControl(true);
    dodging = false;
    // Zero leaves no delay, so the next resting frame gives back the first point of stamina. A
    // sprint, by contrast, ends with the full staminaRecover delay.
    recoverStamina = 0.0f;
}

void PlayerInputControllerC::EatDown() {
    // The eat button is wired to every playable animal; only the one on show eats.
    if (!gameObject().activeInHierarchy()) {
        return;
    }
    // The stick stays at zero speed through the meal because update calls neither Walk nor Run
    // while eat is set.
    if (auto* s = stick.get()) {
        s->setSpeeds(0.0f, 0.0f);
    }
    eat = true;
    if (!eats) {
        return;
    }
    if (auto* clips = clipsOn(mainModel)) {
        if (auto* state = clips->state(EatingAnim)) {
            state->setLayer(kEatingLayer);
        }
        clips->crossFade(EatingAnim);
    }
    startCoroutine(eating());
}

// Runs the second half of a meal, two seconds after EatDown started the clip. The clip is stopped
// and its layer put back to 1 first, then come the healing, the quest and the food itself.
engine::Task PlayerInputControllerC::eating() {
    co_await engine::waitForSeconds(kMealSeconds);
    if (auto* clips = clipsOn(mainModel)) {
        clips->stop(EatingAnim);
        if (auto* state = clips->state(EatingAnim)) {
            state->setLayer(1);
        }
    }
    // The meal heals whatever became of the food.
    healAfterMeal();
    // Read after the wait and not before it, since the food may have vanished while the animal was
    // eating. In that case the quest is not told of a meal.
    engine::GameObject* food = chosenFood.get();
    if (!food) {
        co_return;
    }
    // The meal is reported to the level only under quest 1; under other quests the food is still
    // removed.
    if (require(questM, *this, "questM").getQuestID() == 1) {
        questM->consumed("Meat");
    }
    // The mark has to go before the food is destroyed, as it is reached through a component of the
    // food.
    if (auto* item = food->getComponent<MinimapItem>()) {
        item->remove();
    }
    world().destroy(*food);
    chosenFood = {};
    offerFoodStillInReach(*food);
}

void PlayerInputControllerC::healAfterMeal() {
    requireComponent<StatusC>(gameObject(), *this, "PlayerInputControllerC").Heal(kMealHealth, 0);
}

// Searches again whenever the handle is empty, so a switch that was not there when start ran can
// still be found. Night and morning both come through here.
NightSwitch& PlayerInputControllerC::nightSwitch() {
    if (!daynight) {
        auto* found = findImplementation<NightSwitch>(world(), true);
        daynight = interfaceHandle(found);
    }
    return require(daynight, *this, "daynight");
}

// Chooses the night by the stored quest number: 15 gives the first night with the cubs, anything
// else the plain one. Without a settings store the night is plain too.
void PlayerInputControllerC::Sleep() {
    showHomePopUp = false;
    auto* store = service<engine::SettingsStore>(*this, "settings");
    if (store && store->getInt(keys::Quest) == kCubQuest) {
        startCoroutine(firstCubNight());
    } else {
        startCoroutine(plainSleep());
    }
}

// The common opening of the three nights. The caller does the waiting and must call morningComes
// afterwards, or the model stays in its sleeping clip.
void PlayerInputControllerC::nightFalls() {
    // A missing switch costs its step only: the interface must come back in the morning.
    world().guarded([&] { nightSwitch().startNight(); });
    if (auto* model = mainModel.get()) {
        crossFadeOn(*model, SleepingAnim);
    }
}

void PlayerInputControllerC::morningComes() {
    world().guarded([&] { nightSwitch().startDay(); });
    if (auto* model = mainModel.get()) {
        // The idle clip's name is kept by PlayerAnimationC, so without that component there is
        // nothing to fade to.
        if (auto* clips = getComponent<PlayerAnimationC>()) {
            crossFadeOn(*model, clips->idle);
        }
    }
}

// The motor keeps its control during this night, unlike in the two cub nights.
engine::Task PlayerInputControllerC::plainSleep() {
    nightFalls();
    co_await engine::waitForSeconds(kPlainNight);
    morningComes();
    require(questM, *this, "questM").showGUI();
}

engine::Task PlayerInputControllerC::firstCubNight() {
    nightFalls();
    takeControl(false);
    DenFamily* family = findImplementation<DenFamily>(world(), true);
    if (family) {
        family->sleepBeside(gameObject());
    }
    co_await engine::waitForSeconds(kCubNight);
    morningComes();
    // The family is searched for anew, as the one found in the evening may be gone after five
    // seconds.
    if ((family = findImplementation<DenFamily>(world(), true))) {
        family->wakeUp();
    }
    // The family's doubles take the morning from here; the cat stays without control.
    require(questM, *this, "questM").enableChild1();
}

void PlayerInputControllerC::SecondCubNight() {
    showHomePopUp = false;
    startCoroutine(secondCubNight());
}

// Follows the same course as the first cub night, but nobody lies down beside the cat. The level's
// counter is set to 1 before the morning comes and the second child is enabled after it.
engine::Task PlayerInputControllerC::secondCubNight() {
    nightFalls();
    takeControl(false);
    co_await engine::waitForSeconds(kCubNight);
    LevelEvents& level = require(questM, *this, "questM");
    level.setCounter(1);
    morningComes();
    level.enableChild2();
}

void PlayerInputControllerC::StopAnimOnSuccess() {
    if (auto* model = mainModel.get()) {
        if (auto* clips = getComponent<PlayerAnimationC>()) {
            crossFadeOn(*model, clips->idle);
        }
    }
    if (auto* second = leoprd.get()) {
        // The clip names in PlayerAnimationC belong to the main model, so the second one is sent
        // to its idle clip by a fixed name.
        crossFadeOn(*second, "Idle");
    }
}

} // namespace game
