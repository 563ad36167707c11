#pragma once

#include "engine/audio/audio_clip_ref.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/decode.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/hud/player_controls.h"
#include "game/state/class_wide.h"
#include "game/state/night_switch.h"

#include <string>
#include <vector>

namespace engine {
class CharacterMover;
class Collider;
class Image;
class VirtualJoystick;
} // namespace engine

namespace game {

class AIfriendC;
class CharacterMotorC;
class GUIFunctions;
class LevelEvents;
class RespawnMonsterC;
class Tutorials;

// The player animal's movement controller: walk or run speeds for the joystick, jumps, the
// sprint and its stamina, the dodge roll, eating, sleeping at the den and what the animal walks
// into. Switched off, the animal takes no input. The HUD's run button and eat bar see it as the
// player's controls.
class PlayerInputControllerC : public engine::Component, public PlayerControls {
public:
    struct DodgeSetting {
        bool canDodgeRoll = false;
        int staminaUse = 25;
        std::string dodgeForward, dodgeLeft, dodgeRight, dodgeBack;
        static void describe(engine::RecordBuilder<DodgeSetting>& r);
    };

    // FastRun, the run toggle, is the player controls' own.
    static inline ClassWide<bool> running{false};

    // Joystick speeds (turn, move) for walking and running.
    static constexpr engine::Vec2 kWalkSpeeds{60.0f, 6.0f};
    static constexpr engine::Vec2 kRunSpeeds{70.0f, 20.0f};

    engine::Handle<engine::GameObject> leoprd;
    engine::AudioClipRef JumpSound;
    engine::Handle<engine::GameObject> waterText;
    engine::Handle<engine::GameObject> mainModel;
    engine::Handle<engine::GameObject> CFPP;
    bool showHomePopUp = false;
    float walkSpeed = 6.0f;
    float sprintSpeed = 12.0f;
    bool canSprint = true;
    bool sprint = false;
    bool recover = false;
    float staminaRecover = 1.4f;
    float useStamina = 0.04f;
    bool eats = false;
    bool runr = false;
    bool dodging = false;
    engine::Handle<engine::GameObject> chosenFood;
    bool alwJump = false;
    // The crouch before the body leaves the ground; shorter when the jump is pressed on the run.
    static constexpr float kJumpWindUp = 0.12f;
    static constexpr float kRunningJumpWindUp = 0.05f;
    static constexpr float kJumpBlend = 0.05f;
    std::string staminaGauge, staminaBorder;
    engine::Handle<engine::Image> HomePopUp;
    engine::Handle<LevelEvents> questM;
    engine::Handle<AIfriendC> aifriend;
    engine::Handle<engine::VirtualJoystick> stick;
    std::string EatingAnim = "Enter Anim Name";
    // The clip the animal lies in through the night at the den.
    std::string SleepingAnim = "Sleep";
    float maxStamina = 1.0f;
    float stamina = 1.0f;
    float lastTime = 0.0f;
    float recoverStamina = 0.0f;
    engine::Vec3 dir{0.0f, 0.0f, 1.0f};
    engine::Handle<GUIFunctions> guiFunc;
    engine::Handle<RespawnMonsterC> respawnScript;
    engine::Handle<NightSwitch> daynight;
    bool tutorial = true;
    int tutorialprogress = 0;
    bool useStateMachine = true;
    DodgeSetting dodgeRollSetting;
    engine::Handle<CharacterMotorC> motor;
    engine::Handle<engine::CharacterMover> controller;
    bool waiting = false;
    engine::Handle<Tutorials> tutu;
    bool tutorial1 = false;
    bool eat = false;

    void start() override;
    void update() override;
    void fixedUpdate() override { pushBodies(); }
    void onDisable() override;

    // Joystick speeds: walking, running, or none at all.
    void Walk();
    void Run();
    void JoystickAxisZero();
    // The run button.
    void RunWalkToggle();
    // The tutorial's jump button.
    void TutorialJump() { tutorial1 = true; }
    void StaminaRecovery();

    // The eat button: the meal starts when food has been in reach.
    void EatDown();
    // The den's sleep button (after the level interface is hidden).
    void Sleep();
    // The night that brings the second cub; for scene wiring, the den's button starts Sleep.
    void SecondCubNight();
    void StopAnimOnSuccess();

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void lateUpdate() override;

    void foodInReach() override { eats = true; }
    void stopEating() override;
    bool inTutorial() const override { return tutorial; }
    int& tutorialStep() override { return tutorialprogress; }

    // Pushes a "Dragable" body the mover ran into.
    void pushBodies();

private:
    void findLevelObjects();
    bool jumpRequested() const;
    void startJump();
    float jumpWindUp() const;
    void startSprintIfAsked();
    void endSprintIfDone();
    void recoverWhileResting(float dt);
    float forwardInput() const;
    engine::Task jumping();
    engine::Task dodgeRoll(std::string anim);
    void startDodgeIfAsked();
    const std::string& dodgeClip() const;
    engine::Task eating();
    void healAfterMeal();
    engine::Task plainSleep();
    engine::Task firstCubNight();
    engine::Task secondCubNight();
    NightSwitch& nightSwitch();
    void nightFalls();
    void morningComes();
    void takeControl(bool motorControls);
    engine::Task waterWarning();
    void touched(engine::GameObject& other);
    void eatOnContact(engine::GameObject& meat);
    engine::Task staminaDrain(unsigned sprintNumber);
    void stopSprint();

    // Offers the food still in reach, but for `skip` (the piece being eaten).
    void offerFoodStillInReach(const engine::GameObject* skip);

    // Counts sprints, so a drain left from an earlier sprint stops instead of doubling up.
    unsigned sprints_ = 0;
    // The food volumes the animal stands in, so a second piece is offered after the first.
    std::vector<engine::Handle<engine::GameObject>> foodsInReach_;
    // The piece the meal under way eats.
    engine::Handle<engine::GameObject> meal_;
};

} // namespace game
