/*
 * Runs the furious bite as a small state machine that update drives through a few flags.
 * showTargets opens the offer by raising enableAttack; a tap, key or pad button then goes through
 * choose, which raises rotate and slows the clock. While rotate is set, charge moves the cat each
 * frame until it is in reach, and biteSequence takes over from there. run tells the two phases
 * apart: true while closing in, false while the bites play. endCharge brings the clock, the run
 * clip and the action camera back to normal, whichever way the charge ends.
 */
#include "game/combat/furious_attack.h"

#include "engine/animation/animation.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/character_mover.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/touch_gestures.h"
#include "game/combat/model_clips.h"
#include "game/combat/status_c.h"
#include "game/hud/level_panels.h"
#include "game/state/implementation.h"

namespace game {

namespace {

const engine::Vec4 kMarkerColour{0.9f, 0.12f, 0.08f, 1.0f};
const engine::Vec4 kHighlightColour{1.0f, 0.85f, 0.1f, 1.0f};

// Null when the animal has no child of that name, so callers must check before using it.
engine::GameObject* marker(engine::GameObject& enemy) {
    auto* t = enemy.transform().find("target");
    return t ? &t->gameObject() : nullptr;
}

// The animal a tap landed on: the object hit or the first of its parents tagged "Enemy" (a tap
// on the marker above an animal chooses the animal).
engine::GameObject* enemyOf(engine::GameObject* picked) {
    // The walk starts at the picked object itself; a null pick skips the loop and gives null.
    for (auto* t = picked ? &picked->transform() : nullptr; t; t = t->parent()) {
        if (t->gameObject().compareTag("Enemy")) {
            return &t->gameObject();
        }
    }
    return nullptr;
}

LevelPanels* panels(engine::World& world) {
    return findImplementation<LevelPanels>(world, true);
}

} // namespace

void FuriousAttack::start() {
    if (auto* stats = world().findObjectOfType<StatusC>()) {
        statusC = stats->handle<StatusC>();
    }
    // If no LevelEvents is found, questM stays empty and the offer key in update does nothing.
    if (auto* driver = findImplementation<LevelEvents>(world(), true)) {
        questM = driver->handle<LevelEvents>();
    }
}

void FuriousAttack::onEnable() {
    if (auto* touches = world().services().get<engine::TouchGestures>()) {
        // The callback captures this, so the connection must not outlive the component's enabled
        // time; onDisable drops it. Taps count only while the offer is open.
        touchStart_ = touches->onTouchStart([this](const engine::TouchEvent& t) {
            if (enableAttack) {
                choose(t.pickedObject);
            }
        });
    }
}

void FuriousAttack::onDisable() {
    touchStart_.disconnect();
    // Hidden mid-charge (the scene going, a cutscene taking the cat): the sequence stops with the
    // object, so the clock and the cameras are put back here.
    if (rotate) {
        // Guarded by rotate, so disabling the component outside a charge leaves the time scale and
        // cameras alone.
        endCharge();
        setMainCamera(true);
    }
}

// Settles which animal, cameras and model the attack works with. The loop does not stop at the
// first match, so the last active entry of players wins. Its camera is the entry of Cams at the
// same index: with three players but two cameras, an active third animal gets an empty handle and
// falls through to the tag lookup below.
void FuriousAttack::findPlayer() {
    for (std::size_t i = 0; i < players.size(); ++i) {
        auto* p = players[i].get();
        if (p && p->activeSelf()) {
            player = players[i];
            MainCam = i < Cams.size() ? Cams[i] : engine::Handle<engine::GameObject>();
        }
    }
    // A scene with one animal need not list it: the animal is this object, its camera the main one.
    if (!player) {
        player = gameObject().handle();
    }
    if (!MainCam) {
        if (auto* cam = world().findGameObjectWithTag("MainCamera")) {
            MainCam = cam->handle();
        }
    }
    // player is set by now, from the list or from the fallback, so it can be dereferenced.
    if (auto* t = player->transform().find("ActionCamera")) {
        ActionCamera = t->gameObject().handle();
    }
    // A model assigned beforehand is kept; the child lookup only fills a gap.
    if (!mainModel) {
        if (auto* t = player->transform().find("Model")) {
            mainModel = t->gameObject().handle();
        }
    }
}

void FuriousAttack::showTargets() {
    if (rotate) {
        return; // a charge is under way; the next offer comes after it
    }
    // The list is rebuilt for each offer. It holds handles, since an animal may be gone by the
    // time the player chooses.
    Enemies.clear();
    for (auto* enemy : world().findWithTag("Enemy")) {
        if (!enemy->getComponent<StatusC>()) {
            continue; // a damage volume, not an animal
        }
        Enemies.push_back(enemy->handle());
        if (auto* m = marker(*enemy)) {
            m->setActive(true);
        }
    }
    if (auto* input = world().services().get<engine::Input>()) {
        // The pointer has to be free for the player to click on an animal.
        input->setCursorLocked(false);
    }
    enableAttack = true;
    // The first animal starts highlighted; -1 matches no marker when the list is empty.
    highlight(Enemies.empty() ? -1 : 0);
}

// Returns false and changes nothing unless the offer is open, no charge is running and the pick
// belongs to an "Enemy" with a StatusC. Otherwise it switches the game into the charge, which
// update carries on from the next check of rotate.
bool FuriousAttack::choose(engine::GameObject* picked) {
    auto* prey = enemyOf(picked);
    if (!enableAttack || rotate || !prey || !prey->getComponent<StatusC>()) {
        return false;
    }
    // picked cannot be null here, because a null pick gives no prey and has already returned.
    engine::log(picked->name());
    PreyObject = prey->handle();
    rotate = true;
    run = true;
    // The give-up limit counts from this choice, not from an earlier charge.
    charged_ = 0.0f;
    hideTargets();
    if (auto* qm = panels(world())) {
        qm->hideGUI();
    }
    if (auto* cam = ActionCamera.get()) {
        cam->setActive(true);
    }
    setMainCamera(false);
    // At half speed, a giveUpAfter of 8 game seconds lasts about 16 real seconds.
    world().setTimeScale(0.5f);
    if (auto* clips = legacyClips(mainModel.get())) {
        (*clips)[running].setLayer(20);
        // The run clip sits on layer 20 for the length of the charge; endCharge or the start of
        // the bites puts it back on layer 0.
        clips->play(running);
    }
    playVoice(player ? *player : gameObject(), chargeVoice);
    // Must come after hideTargets, which leaves this flag raised; otherwise the offer would be
    // open again as soon as rotate is cleared.
    enableAttack = false;
    return true;
}

void FuriousAttack::update() {
    // The lookup waits for the first update and runs once; raising startFollow again repeats it.
    if (startFollow) {
        findPlayer();
        startFollow = false;
    }
    // The same key opens the offer and confirms a prey. The else branch keeps one press from doing
    // both in a single frame.
    if (enableAttack && !rotate) {
        keysAndPad();
    } else if (!rotate && offerPressed() && questM && offerAllowed()) {
        questM->startFuriousAttack();
    }
    // Tested after the input, so a prey confirmed by key is charged in the same frame.
    if (rotate) {
        charge();
    }
}

// The key stands for the HUD's button, which is there only while the cat is in play: not during
// an opening (the cat is tagged "Dragable" then), nor while a menu has stopped the clock.
bool FuriousAttack::offerAllowed() const {
    const auto* cat = player ? player.get() : &gameObject();
    return cat->compareTag("Player") && world().time().timeScale > 0.0f;
}

bool FuriousAttack::offerPressed() const {
    auto* input = world().services().get<engine::Input>();
    return input &&
           (input->getKeyDown("F") || input->getGamepadButtonDown(engine::GamepadButton::DpadUp));
}

void FuriousAttack::keysAndPad() {
    auto* input = world().services().get<engine::Input>();
    if (!input || Enemies.empty()) {
        return;
    }
    using B = engine::GamepadButton;
    const int n = static_cast<int>(Enemies.size());
    if (input->getKeyDown("Tab") || input->getGamepadButtonDown(B::DpadRight)) {
        highlight((highlighted + 1) % n);
    } else if (input->getGamepadButtonDown(B::DpadLeft)) {
        // Adding n keeps the left side of % from going negative at index 0: with three animals, (0
        // + 3 - 1) % 3 is 2, the last one. Stepping right from 2 gives 3 % 3, back to 0.
        highlight((highlighted + n - 1) % n);
    } else if (offerPressed()) {
        if (highlighted >= 0 && highlighted < n) {
            // An animal that has gone since the offer yields null here, which choose turns down.
            choose(Enemies[static_cast<std::size_t>(highlighted)].get());
        }
    }
}

// Rewrites the look of every marker, so the one highlighted before returns to normal without being
// remembered.
void FuriousAttack::highlight(int index) {
    highlighted = index;
    for (int i = 0; i < static_cast<int>(Enemies.size()); ++i) {
        // Animals that have gone are skipped but keep their place, so the index still matches
        // Enemies.
        auto* enemy = Enemies[static_cast<std::size_t>(i)].get();
        auto* m = enemy ? marker(*enemy) : nullptr;
        if (!m) {
            continue;
        }
        const bool on = i == index;
        m->transform().setLocalScale(engine::Vec3(on ? 1.6f : 1.0f));
        if (auto* look = m->getComponent<engine::MeshRenderer>()) {
            look->setColour(on ? kHighlightColour : kMarkerColour);
        }
    }
}

void FuriousAttack::hideTargets() {
    for (const auto& enemy : Enemies) {
        if (auto* m = enemy ? marker(*enemy) : nullptr) {
            m->setActive(false);
        }
    }
    enableAttack = true;
}

// One frame of the charge. It keeps running during the bites too, where it still turns the camera
// around the cat.
void FuriousAttack::charge() {
    auto* prey = PreyObject.get();
    auto* cat = player.get();
    charged_ += world().time().deltaTime;
    // The time limit applies only while run is set, so it cannot cut off bites that have begun.
    if (!cat || !prey || !prey->activeInHierarchy() || (run && charged_ > giveUpAfter)) {
        // The prey went away (killed by another, removed) or cannot be reached: the charge ends
        // as a bite would end it, without a kill.
        if (run) {
            endCharge();
            if (auto* qm = panels(world())) {
                qm->showGUI();
            }
            setMainCamera(true);
        }
        // With run false the bites are playing and biteSequence does the restoring itself, so this
        // frame only skips the movement.
        return;
    }
    const float dt = world().time().deltaTime;
    if (auto* cam = ActionCamera.get()) {
        const engine::Vec3 centre =
            mainModel ? mainModel->transform().position() : cat->transform().position();
        // Looking at a point the camera already occupies has no direction, so that case is
        // skipped.
        if (glm::distance(cam->transform().position(), centre) > 1e-4f) {
            cam->transform().lookAt(centre);
        }
        cam->transform().rotateAround(centre, engine::kUp, kOrbitDegreesPerSecond * dt);
    }
    engine::Vec3 d = prey->transform().position() - cat->transform().position();
    d.y = 0.0f; // both stand on the ground; a slope is no reason to miss
    const float gap = glm::length(d);
    if (gap > kBiteReach) {
        run = true;
        // gap is above kBiteReach here, so the division cannot be by zero.
        const engine::Vec3 dir = d / gap;
        cat->transform().setRotation(engine::lookRotation(dir));
        if (auto* mover = cat->getComponent<engine::CharacterMover>()) {
            // dt is slowed game time: a real frame of 1/60 s gives 1/120 s, a step of 14 / 120, or
            // about 0.12 units.
            mover->move(dir * kChargeSpeed * dt);
        } else {
            cat->transform().translate(dir * kChargeSpeed * dt, engine::Space::World);
        }
    } else if (run) {
        // Narrows the view for the bites; endCharge widens it again to 31 degrees.
        setActionFieldOfView(22.0f);
        if (auto* clips = legacyClips(mainModel.get())) {
            clips->stop(running);
            (*clips)[running].setLayer(0);
        }
        startCoroutine(biteSequence());
        // Keeps the following frames from starting another sequence while the cat stays within
        // reach.
        run = false;
    }
}

// Bites twice, with a wait of 0.2 after the first and 0.4 after the second, then ends the charge
// and kills the prey. Everything it needs is looked up again after the waits, as objects may have
// gone in between.
engine::Task FuriousAttack::biteSequence() {
    for (float wait : {0.2f, 0.4f}) {
        if (auto* clips = legacyClips(mainModel.get())) {
            // Without the rewind, a clip still playing from the first bite would not start over
            // for the second.
            clips->rewind(attack);
            clips->play(attack);
        }
        playVoice(player ? *player : gameObject(), biteVoice);
        co_await engine::waitForSeconds(wait);
    }
    endCharge();
    if (auto* prey = PreyObject.get()) {
        if (auto* stats = prey->getComponent<StatusC>()) {
            stats->Death();
        }
    }
    PreyObject = {};
    if (auto* qm = panels(world())) {
        qm->showGUI();
    }
    if (auto* cam = ActionCamera.get()) {
        cam->setActive(false);
    }
    setMainCamera(true);
    // The picture is optional; without one the sequence ends here, with the game already back to
    // normal.
    auto* picture = biteImage.get();
    if (!picture) {
        co_return;
    }
    picture->setActive(true);
    co_await engine::waitForSeconds(1.0f);
    picture->setActive(false);
}

// Shared by the bite, the give-up and onDisable. It does not touch the main camera or the HUD:
// each caller switches the main camera back on itself, and showing the HUD is left to the two
// paths that need it.
void FuriousAttack::endCharge() {
    rotate = false;
    run = true;
    if (auto* cam = ActionCamera.get()) {
        cam->setActive(false);
    }
    if (auto* clips = legacyClips(mainModel.get())) {
        clips->stop(running);
        (*clips)[running].setLayer(0);
    }
    setActionFieldOfView(31.0f);
    // Sets normal speed outright instead of returning to the value from before the charge.
    world().setTimeScale(1.0f);
}

void FuriousAttack::setActionFieldOfView(float degrees) {
    if (auto* cam = ActionCamera ? ActionCamera->getComponent<engine::Camera>() : nullptr) {
        cam->fieldOfView_ = degrees;
    }
}

// The normal camera's picture is switched rather than its object: the object also carries the
// listener and the music, which play on through the kill.
void FuriousAttack::setMainCamera(bool shown) {
    if (auto* cam = MainCam ? MainCam->getComponent<engine::Camera>() : nullptr) {
        cam->setEnabled(shown);
    }
}

// players and Cams are paired by index in findPlayer, so their entries must be kept in the same
// order.
PROWL_COMPONENT(FuriousAttack) {
    using F = FuriousAttack;
    t.field("mainModel", &F::mainModel)
        .help("The model whose clips play; the animal's child \"Model\" when unset.")
        .field("Cams", &F::Cams)
        .help("The normal camera of each selectable animal, as `players`.")
        .field("players", &F::players)
        .field("running", &F::running)
        .field("attack", &F::attack)
        .field("biteImage", &F::biteImage)
        .help("Picture shown for a second after the kill.")
        .field("speed", &F::speed)
        .field("chargeVoice", &F::chargeVoice)
        .field("biteVoice", &F::biteVoice)
        .field("giveUpAfter", &F::giveUpAfter)
        .atLeast(0.5)
        .help("Seconds of game time a charge runs before it gives up on an unreachable prey.")
        .op("showTargets", &F::showTargets);
}

} // namespace game
