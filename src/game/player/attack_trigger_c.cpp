/*
 * Turns attack and skill presses into timed coroutines that play a clip, wait for the moment of
 * impact and spawn a damage volume at the attack point. The per-frame update is the gate: it reads
 * the buttons, starts the coroutines, and applies the motion that the lunge and knock-back
 * coroutines merely switch on through flags. The coroutines answer through shared state: isCasting
 * and nextFire hold back new presses, atkDelay stops update altogether, and c keeps the combo step
 * between presses. Waking has to come first, because it works out the attack values and sets up
 * the attack point.
 */
#include "game/player/attack_trigger_c.h"

#include "engine/animation/legacy_animation.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/virtual_controls.h"
#include "game/combat/bullet_status_c.h"
#include "game/combat/model_clips.h"
#include "game/combat/player_state_machine_animation_c.h"
#include "game/combat/status_c.h"
#include "game/hud/minimap_camera_c.h"
#include "game/hud/tutorials.h"
#include "game/player/character_motor_c.h"
#include "game/player/player_animation_c.h"
#include "game/player/player_input_controller_c.h"
#include "game/state/keys.h"
#include "game/state/level_events.h"
#include "game/state/require.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr int kComboLayer = 15;
constexpr int kSkillLayer = 16;
// A press this long after the last step's recovery starts the combo again.
constexpr double kComboWindow = 0.5;
constexpr float kLungeSpeed = 5.0f;
constexpr float kKnockSpeed = 6.0f;
// Shared by the lunge and the knock-back, so a lunge covers about 5 x 0.2 = 1 unit and a knock of
// length one about 6 x 0.2 = 1.2 units.
constexpr float kBurstSeconds = 0.2f;
} // namespace

void AttackTriggerC::AtkSound::describe(engine::RecordBuilder<AtkSound>& r) {
    r.field("attackComboVoice", &AtkSound::attackComboVoice)
        .field("magicCastVoice", &AtkSound::magicCastVoice)
        .field("hurtVoice", &AtkSound::hurtVoice);
}

// Requires the component rather than testing for it. When it is missing, awake sets freeze, so
// update returns before it gets here.
StatusC& AttackTriggerC::stats() {
    return requireComponent<StatusC>(gameObject(), *this, "own");
}

// Copies the effective values that strike hands to the damage volume. Both attack sequences call
// this as they begin, so a change in the stats counts from the next attack, not for a volume still
// to come from the running one.
void AttackTriggerC::refreshPowers() {
    auto& s = stats();
    str = s.addAtk;
    matk = s.addMatk;
}

void AttackTriggerC::awake() {
    if (!mainModel) {
        mainModel = gameObject().handle();
    }
    auto* s = getComponent<StatusC>();
    if (!s) {
        engine::log(gameObject().name() + ": AttackTriggerC: no StatusC on the player");
        freeze = true;
        return;
    }
    s->mainModel = mainModel;
    s->useStateMachine = useStateMachine;
    gameObject().setTag("Player");
    // The effective attack values only exist once they have been worked out.
    s->CalculateStatus();
    refreshPowers();
    if (!attackPoint) {
        if (!attackPointTemplate) {
            engine::log("Please assign Attack Point");
            freeze = true;
            return;
        }
        auto* point = world().instantiate(attackPointTemplate, transform().position(),
                                          transform().rotation(), &transform());
        if (!point) {
            engine::log("Please assign Attack Point");
            freeze = true;
            return;
        }
        attackPoint = point->handle();
    }
}

void AttackTriggerC::start() {
    if (auto* t = world().findObjectOfType<Tutorials>()) {
        tuto = t->handle<Tutorials>();
    }
    // On the first frame rather than at creation: the model's parts are only all there once
    // every object of the animal has woken, and touching the clips binds them.
    if (!useStateMachine) {
        if (auto* clips = legacyClips(mainModel.get())) {
            for (const auto& clip : attackCombo) {
                // An empty name ends the list, as it ends the combo itself. Clips behind it are
                // not given their layer here.
                if (clip.empty()) {
                    break;
                }
                if (auto* state = clips->state(clip)) {
                    state->setLayer(kComboLayer);
                }
            }
        }
        // The movement component's hurt clip is only a fallback for an animal that names none of
        // its own.
        if (hurt.empty()) {
            if (auto* moves = getComponent<PlayerAnimationC>()) {
                hurt = moves->hurt;
            }
        }
    }
    pointMinimapCamera();
}

// A level whose minimap camera is the plain follower has it follow this animal.
void AttackTriggerC::pointMinimapCamera() {
    for (auto* holder : world().findWithTag("Minimap")) {
        const auto* onOff = holder->getComponent<MinimapOnOffC>();
        auto* camera = onOff ? onOff->minimapCam.get() : nullptr;
        if (auto* follower = camera ? camera->getComponent<MinimapCameraC>() : nullptr) {
            follower->target = gameObject().handle();
        }
    }
}

namespace {
// Held on the keyboard, a pad or the on-screen button of that name.
bool held(const engine::World& world, std::string_view button) {
    auto* controls = world.services().get<engine::VirtualControls>();
    if (controls && controls->findButton(button) && controls->button(button)) {
        return true;
    }
    auto* input = world.services().get<engine::Input>();
    return input && input->getButton(button);
}
} // namespace

// A button kept down counts as pressed on each frame, so holding it starts the next step as soon
// as update is ready again and walks through the combo without new presses.
bool AttackTriggerC::attackPressed() const {
    auto* input = world().services().get<engine::Input>();
    return held(world(), "Fire1") || (input && input->getButtonDown("Fire1"));
}

bool AttackTriggerC::skillPressed() const {
    return held(world(), "Fire3");
}

// Holds back the attack button only; the skill branch in update does not ask.
bool AttackTriggerC::eating() const {
    auto* controller = getComponent<PlayerInputControllerC>();
    return controller && controller->eat;
}

void AttackTriggerC::move(const engine::Vec3& motion) {
    if (auto* mover = getComponent<engine::CharacterMover>()) {
        mover->move(motion);
    } else {
        transform().setPosition(transform().position() + motion);
    }
}

// A plain switch, not a count: one release gives control back however many callers took it. The
// combo and the skill both release at their end, and update's isCasting tests keep button-started
// ones from overlapping.
void AttackTriggerC::takeControl(bool take) {
    if (auto* motor = getComponent<CharacterMotorC>()) {
        motor->canControl = !take;
    }
}

void AttackTriggerC::update() {
    const auto& time = world().time();
    // A time scale of zero means the game is paused, and a press made then must not start an
    // attack.
    if (freeze || atkDelay || time.timeScale == 0.0f) {
        return;
    }
    auto& s = stats();
    if (s.freeze) {
        return;
    }
    const float dt = time.deltaTime;
    // A knock-back takes the whole frame: no lunge, aiming or button is handled until KnockBack
    // clears the flag.
    if (flinch) {
        move(knock * kKnockSpeed * dt);
        return;
    }
    if (meleefwd) {
        move(transform().forward() * kLungeSpeed * dt);
    }
    if (aimingType == AimType::Raycast) {
        aim();
    }
    // The time test alone is not enough, because nextFire is set partway through a sequence and
    // can pass before the sequence ends; isCasting covers the rest.
    const bool ready = time.time > nextFire && !isCasting;
    if (ready && attackPressed() && !eating() && !LevelEvents::Success) {
        requestAttack();
    }
    // Armed by TutorialAttack, this makes one attack without a press. The flag is cleared first,
    // so the attack and the report to the tutorial happen once per arming.
    if (tutorial) {
        auto* store = world().services().get<engine::SettingsStore>();
        if (store && store->getInt(keys::Tutorial) == 0) {
            tutorial = false;
            requestAttack();
            require(tuto, *this, "tuto").tutorialOk();
        }
    }
    // The range is tested before the slot is read, so an index of -1 or one past the end just
    // leaves the skill unavailable. The test below reads isCasting afresh instead of using ready,
    // so an attack begun above in this frame holds the skill back.
    const bool slotReady = skillEquip >= 0 &&
                           skillEquip < static_cast<int>(skillTemplates.size()) &&
                           skillTemplates[static_cast<std::size_t>(skillEquip)];
    // The equipped slot is checked, but the button always casts the first skill.
    if (time.time > nextFire && !isCasting && skillPressed() && slotReady && !s.silence) {
        castSkill(0);
    }
}

void AttackTriggerC::requestAttack() {
    // With attackSpeed 0.15, a strike at 10.10 s sets nextFire to 10.25. A press up to 10.75
    // carries on at the stored step; a later one goes back to step 0.
    if (world().time().time > nextFire + kComboWindow) {
        c = 0;
    }
    if (!attackCombo.empty()) {
        // Counted before the coroutine starts, since its loop runs only while conCombo is above
        // zero.
        ++conCombo;
        startCoroutine(ComboSequence());
    }
}

// With a state machine only the clip name is passed on; speed and layer apply to legacy clips
// alone. There they are set again on each play, so the caller's values win over what start
// assigned.
void AttackTriggerC::playClip(const std::string& clip, float speed, int layer) {
    if (useStateMachine) {
        if (auto* states = getComponent<PlayerStateMachineAnimationC>()) {
            states->AttackAnimation(clip);
        } else {
            engine::log(gameObject().name() + ": AttackTriggerC: no PlayerStateMachineAnimationC");
        }
        return;
    }
    auto* clips = legacyClips(mainModel.get());
    if (!clips) {
        return;
    }
    if (auto* state = clips->state(clip)) {
        state->setLayer(layer);
        state->setSpeed(speed);
    }
    clips->play(clip);
}

// Falls back to the animal itself, so strike and aim have an object to work from even when the
// attack point is gone.
engine::GameObject& AttackTriggerC::strikePoint() {
    if (auto* point = attackPoint.get()) {
        return *point;
    }
    engine::log("Please assign Attack Point");
    return gameObject();
}

// Spawns the volume at the attack point's present position and rotation, then gives it the cached
// powers, the attacking side and its owner. Call refreshPowers beforehand, or the volume carries
// old values.
void AttackTriggerC::strike(const engine::TemplateRef& tmpl) {
    auto& point = strikePoint();
    auto* volume =
        world().instantiate(tmpl, point.transform().position(), point.transform().rotation());
    if (!volume) {
        return;
    }
    if (auto* damage = volume->getComponent<BulletStatusC>()) {
        damage->Setting(str, matk, "Player", &gameObject());
    } else {
        engine::log(volume->name() + " has no BulletStatusC");
    }
}

// Plays the steps owed in conCombo, starting at c. A press from update normally adds one step, so
// the sequence ends after it and c waits for the next press. Each step plays its clip, waits
// atkDelay1 for the bite to land, strikes, then recovers.
engine::Task AttackTriggerC::ComboSequence() {
    const auto slots = static_cast<int>(attackCombo.size());
    auto emptySlot = [&] {
        return c < 0 || c >= slots || attackCombo[static_cast<std::size_t>(c)].empty();
    };
    // Checked before any flag is raised or control taken, so this early return has nothing to
    // undo.
    if (emptySlot()) {
        engine::log("Please assign attack animation in Attack Combo");
        co_return;
    }
    refreshPowers();
    isCasting = true;
    faceNearestFoe();
    // The third mode, WalkFree, takes neither branch and leaves the motor in the player's hands.
    if (whileAttack == whileAtk::MeleeFwd) {
        takeControl(true);
        startCoroutine(Lunge());
    } else if (whileAttack == whileAtk::Immobile) {
        takeControl(true);
    }
    const auto& voices = sound.attackComboVoice;
    // Steps beyond the voice list are silent. The voice belongs to the start of the sequence and
    // is not repeated by the loop.
    if (c < static_cast<int>(voices.size())) {
        playVoice(gameObject(), voices[static_cast<std::size_t>(c)]);
    }
    while (conCombo > 0) {
        // A later slot left empty ends the combo instead of leaving the controller stuck.
        if (emptySlot()) {
            engine::log("Please assign attack animation in Attack Combo");
            break;
        }
        const std::string& clip = attackCombo[static_cast<std::size_t>(c)];
        playClip(clip, attackAnimationSpeed, kComboLayer);
        const float length = clipLength(mainModel.get(), clip);
        co_await engine::waitForSeconds(atkDelay1);
        ++c;
        // Counted from the strike, not from the press, so atkDelay1 comes on top: with 0.1 and
        // 0.15 the next step is open about 0.25 s after the press.
        nextFire = world().time().time + attackSpeed;
        strike(attackTemplate);
        --conCombo;
        // c has already moved on. With three slots, the first two strikes leave it at 1 and 2 and
        // wait only attackSpeed; the third makes it 3, which wraps to 0 and locks update for the
        // length of the last clip.
        if (c < slots) {
            co_await engine::waitForSeconds(attackSpeed);
        } else {
            c = 0;
            atkDelay = true;
            co_await engine::waitForSeconds(length);
            atkDelay = false;
        }
    }
    // Reached by the normal end and by the break above alike, so both free the buttons and the
    // motor.
    isCasting = false;
    takeControl(false);
}

void AttackTriggerC::castSkill(int n) {
    startCoroutine(SkillSequence(n));
}

// The one index n picks the clip, the cost and the template. Refusals come before isCasting or
// control is touched, so they need no cleaning up.
engine::Task AttackTriggerC::SkillSequence(int n) {
    const auto slot = static_cast<std::size_t>(n);
    if (n < 0 || slot >= skillAnimation.size() || skillAnimation[slot].empty()) {
        engine::log("Please assign skill animation in Skill Animation");
        co_return;
    }
    refreshPowers();
    auto& s = stats();
    // A slot without an entry in the cost list costs nothing.
    const int cost = slot < manaCost.size() ? manaCost[slot] : 0;
    if (s.mana <= cost || s.silence) {
        co_return;
    }
    playVoice(gameObject(), sound.magicCastVoice);
    isCasting = true;
    takeControl(true);
    const std::string& clip = skillAnimation[slot];
    playClip(clip, skillAnimationSpeed, kSkillLayer);
    // The volume appears 0.3 s before the clip's end: a clip of 1 s strikes at 0.7 s.
    const float wait = clipLength(mainModel.get(), clip) - 0.3f;
    nextFire = world().time().time + skillDelay;
    co_await engine::waitForSeconds(wait);
    shoot = true;
    if (slot < skillTemplates.size() && skillTemplates[slot]) {
        strike(skillTemplates[slot]);
    } else {
        engine::log(gameObject().name() + ": AttackTriggerC: skill " + std::to_string(n) +
                    " has no template");
    }
    co_await engine::waitForSeconds(skillDelay);
    isCasting = false;
    shoot = false;
    takeControl(false);
}

// Only raises the flag; update does the moving. It runs beside ComboSequence, so with atkDelay1 at
// 0.1 s the strike lands about halfway through the lunge.
engine::Task AttackTriggerC::Lunge() {
    meleefwd = true;
    co_await engine::waitForSeconds(kBurstSeconds);
    meleefwd = false;
}

engine::Task AttackTriggerC::KnockBack() {
    flinch = true;
    co_await engine::waitForSeconds(kBurstSeconds);
    flinch = false;
}

// The voice needs health left, but the push and the clip come either way. The length of dir scales
// the push, so a vector of length two carries the animal twice as far.
void AttackTriggerC::Flinch(engine::Vec3 dir) {
    auto* s = getComponent<StatusC>();
    if (s && s->health > 0) {
        playVoice(gameObject(), sound.hurtVoice);
    }
    knock = dir;
    startCoroutine(KnockBack());
    if (!useStateMachine && !hurt.empty()) {
        if (auto* clips = legacyClips(mainModel.get())) {
            clips->play(hurt);
        }
    }
}

// 2 walks freely, 1 stands still, and any other number, negative ones included, lunges.
void AttackTriggerC::WhileAttackSet(int mode) {
    whileAttack = mode == 2   ? whileAtk::WalkFree
                  : mode == 1 ? whileAtk::Immobile
                              : whileAtk::MeleeFwd;
}

void AttackTriggerC::TutorialAttack() {
    auto* store = world().services().get<engine::SettingsStore>();
    if (store && store->getInt(keys::Tutorial) == 0) {
        tutorial = true;
    }
}

// Works on the ground plane, so height counts neither for distance nor for angle. A foe 1 unit
// away but 90 degrees to the side is passed over for one 2 units away at 30 degrees.
void AttackTriggerC::faceNearestFoe() {
    // A small aim assist: the bite swings the cat onto the closest animal roughly in front.
    constexpr float kReach = 3.5f;
    constexpr float kHalfCone = 75.0f;
    const engine::Vec3 at = transform().position();
    engine::Vec3 facing = transform().forward();
    facing.y = 0.0f;
    // Facing straight up or down leaves no horizontal direction, and normalising it would divide
    // by zero.
    if (glm::length(facing) < 1e-4f) {
        return;
    }
    facing = glm::normalize(facing);
    const engine::GameObject* best = nullptr;
    float bestDistance = kReach;
    for (const engine::GameObject* foe : world().findWithTag("Enemy")) {
        engine::Vec3 to = foe->transform().position() - at;
        to.y = 0.0f;
        const float d = glm::length(to);
        // Comparing with bestDistance applies the reach at first and then keeps only nearer foes.
        // The lower bound avoids dividing by a zero distance, and the clamp keeps a dot product
        // rounded just past 1 from making acos return NaN.
        if (d < 1e-3f || d >= bestDistance ||
            glm::degrees(std::acos(std::clamp(glm::dot(facing, to / d), -1.0f, 1.0f))) >
                kHalfCone) {
            continue;
        }
        best = foe;
        bestDistance = d;
    }
    if (best) {
        engine::Vec3 look = best->transform().position();
        // Looking at a point at its own height turns the animal without pitching it up or down.
        look.y = at.y;
        transform().lookAt(look);
    }
}

// Turns the attack point, and with it the strikes, towards whatever lies under the middle of the
// screen. Without a camera it keeps its last rotation.
void AttackTriggerC::aim() {
    auto& point = strikePoint();
    auto* cam = Maincam.get();
    auto* camera = cam ? cam->getComponent<engine::Camera>() : nullptr;
    if (!camera) {
        return;
    }
    auto* physics = world().services().get<engine::PhysicsWorld>();
    const engine::CameraRay ray = camera->viewportPointToRay({0.5f, 0.5f});
    if (physics) {
        if (auto hit = physics->raycast(ray.origin, ray.direction, 1000.0f)) {
            point.transform().lookAt(hit->point);
            return;
        }
    }
    // Nothing within 1000 units, or no physics: shoot parallel to the camera's view.
    point.transform().setRotation(cam->transform().rotation());
}

// Lists the configured fields and the callable operations. Running state such as c, conCombo,
// nextFire and the flags is kept out.
PROWL_COMPONENT(AttackTriggerC) {
    using A = AttackTriggerC;
    t.field("mainModel", &A::mainModel)
        .field("attackPoint", &A::attackPoint)
        .field("cameraZoomPoint", &A::cameraZoomPoint)
        .field("attackTemplate", &A::attackTemplate)
        .field("useStateMachine", &A::useStateMachine)
        .field("whileAttack", &A::whileAttack)
        .field("aimingType", &A::aimingType)
        .field("skillTemplates", &A::skillTemplates)
        .field("skillIcon", &A::skillIcon)
        .field("skillIconSize", &A::skillIconSize)
        .field("attackSpeed", &A::attackSpeed)
        .field("atkDelay1", &A::atkDelay1)
        .field("skillDelay", &A::skillDelay)
        .field("attackCombo", &A::attackCombo)
        .names("clip")
        .field("attackAnimationSpeed", &A::attackAnimationSpeed)
        .field("skillAnimation", &A::skillAnimation)
        .names("clip")
        .field("skillAnimationSpeed", &A::skillAnimationSpeed)
        .field("manaCost", &A::manaCost)
        .field("hurt", &A::hurt)
        .names("clip")
        .field("Maincam", &A::Maincam)
        .field("MaincamTemplate", &A::MaincamTemplate)
        .field("attackPointTemplate", &A::attackPointTemplate)
        .field("aimIcon", &A::aimIcon)
        .field("aimIconSize", &A::aimIconSize)
        .field("skillEquip", &A::skillEquip)
        .field("sound", &A::sound)
        .field("pet", &A::pet)
        .op("Flinch", &A::Flinch)
        .op("WhileAttackSet", &A::WhileAttackSet)
        .op("TutorialAttack", &A::TutorialAttack);
}

} // namespace game
