/*
 * Drives an animal that flees from objects tagged "Player" and is pushed back when hit. `update`
 * either carries on a flight or looks for a reason to start one. The coroutines `running` and
 * `KnockBack` only switch state, facing and clips for a time, while `update` does the moving along
 * `heading_` or `knock`. Without the StatusC that `start` stores, no search is made and so no
 * flight begins from it.
 */
#include "game/creatures/weak_ai.h"

#include "engine/animation/legacy_animation.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/combat/model_clips.h"
#include "game/combat/status_c.h"
#include "game/creatures/animal_start.h"
#include "game/creatures/creature_body.h"

namespace game {

namespace {
// Together with `kKnockSeconds` this pushes the animal about 6 * 0.2 = 1.2 metres.
constexpr float kKnockSpeed = 6.0f;
constexpr float kKnockSeconds = 0.2f;
constexpr float kFade = 0.2f;
constexpr int kHurtLayer = 10;
} // namespace

StatusC* WeakAI::stats() {
    return stats_.get();
}

void WeakAI::start() {
    auto* s = creatures::startAnimal(*this, "WeakAI");
    if (!s) {
        return;
    }
    stats_ = s->handle<StatusC>();
    if (!useStateMachine) {
        creatures::setClipLayer(mainModel.get(), hurtAnimation, kHurtLayer);
    }
}

void WeakAI::update() {
    const StatusC* s = stats();
    // Fleeing, hit or hurt it thinks every frame; standing far off, now and then.
    const bool engaged =
        RunningInRange || flinch || followState != AIState::Idle || (s && s->health < s->maxHealth);
    if (!thinkRate_.due(gameObject(), detectRange, engaged)) {
        return;
    }
    // May cover several frames after a pause in thinking, so every move below uses it instead of
    // the frame's own time.
    const float dt = thinkRate_.elapsed();
    // Settling goes on until the animal stands; each later move sets `falling_` again through
    // `moved`.
    if (falling_) {
        falling_ = creatures::settle(gameObject(), dt);
    }
    // Returning here keeps the search below from starting another flight while one is running. It
    // also means a hit during a flight does not add its push to the movement.
    if (RunningInRange) {
        moved();
        creatures::moveBy(gameObject(), heading_ * speed * dt, dt);
        return;
    }
    // Cleared before each search, so a target remains only if this search finds one.
    followTarget = {};
    FindClosestEnemy();
    if (useStateMachine) {
        if (auto* a = animator.get()) {
            a->setBool("hurt", flinch);
        }
    }
    if (flinch) {
        moved();
        creatures::moveBy(gameObject(), knock * kKnockSpeed * dt, dt);
    }
}

void WeakAI::FindClosestEnemy() {
    auto* s = stats();
    if (!s) {
        return;
    }
    float radius = detectRange;
    // A wounded animal looks much farther: with the defaults, 15 + 100 + 3 = 118 metres instead of
    // 15.
    if (s->health < s->maxHealth) {
        radius += lostSight + 3.0f;
    }
    // Distances are not compared; `followTarget` ends up as the object of the last collider in
    // lookup order.
    for (auto* collider : creatures::taggedInSphere(gameObject(), radius, {"Player"})) {
        followTarget = collider->gameObject().handle();
        startCoroutine(running());
    }
}

// Pairs each direction with the yaw that turns +z onto it, so 90 goes with +x and -90 with -x.
// Straight ahead is not among the choices. Change a direction and its angle together, or the model
// will face away from its path.
void WeakAI::randomDirection() {
    switch (world().random().range(0, 3)) {
    case 0:
        runDirection = {0.0f, 0.0f, -1.0f};
        angle = 180;
        break;
    case 1:
        runDirection = {-1.0f, 0.0f, 0.0f};
        angle = -90;
        break;
    default:
        runDirection = {1.0f, 0.0f, 0.0f};
        angle = 90;
        break;
    }
}

void WeakAI::turnModel(float degrees) {
    if (auto* model = mainModel.get()) {
        auto& t = model->transform();
        // Multiplying on the left turns the model about the world's up axis even when it is
        // tilted, so the opposite angle undoes the turn exactly.
        t.setRotation(engine::angleAxis(degrees, engine::kUp) * t.rotation());
        // Turning a separate model leaves the animal's own facing alone, so only turns of the
        // animal itself are counted for `running` to take out of the heading.
        if (model == &gameObject()) {
            turned_ += degrees;
        }
    }
}

engine::Task WeakAI::running() {
    if (allowTurn) {
        randomDirection();
    } else {
        // Straight back, which fits the default `angle` of 180.
        runDirection = {0.0f, 0.0f, -1.0f};
    }
    // The animal's own facing without the turns its flights gave it.
    heading_ = engine::angleAxis(-turned_, engine::kUp) * transform().rotation() * runDirection;
    RunningInRange = true;
    followState = AIState::Moving;
    turnModel(static_cast<float>(angle));
    creatures::crossFade(mainModel.get(), movingAnimation, kFade);
    // `turnDelay` is the length of the flight: 4 seconds at the default speed of 4 cover about 16
    // metres.
    co_await engine::waitForSeconds(static_cast<float>(turnDelay));
    // Takes back the turn made at the start, which also brings `turned_` back to its earlier
    // value.
    turnModel(-static_cast<float>(angle));
    creatures::crossFade(mainModel.get(), idleAnimation, kFade);
    followState = AIState::Idle;
    RunningInRange = false;
}

engine::Task WeakAI::KnockBack() {
    flinch = true;
    co_await engine::waitForSeconds(kKnockSeconds);
    flinch = false;
}

// The given direction is ignored: the push goes backwards from the animal's own facing at the
// moment of the hit. A stable animal ignores the hit altogether.
void WeakAI::Flinch(engine::Vec3 /*dir*/) {
    if (stability) {
        return;
    }
    auto* s = stats();
    if (s && s->health > 0) {
        playVoice(gameObject(), hurtVoice);
    }
    cancelAttack = true;
    knock = -transform().forward();
    startCoroutine(KnockBack());
    if (!useStateMachine) {
        creatures::playNowQueued(mainModel.get(), hurtAnimation);
        creatures::crossFade(mainModel.get(), movingAnimation, kFade);
    }
    // Keeps the animal thinking every frame; of the code here, only the end of a flight sets the
    // state back to Idle.
    followState = AIState::Moving;
}

PROWL_COMPONENT(WeakAI) {
    using W = WeakAI;
    t.field("mainModel", &W::mainModel)
        .field("detectRange", &W::detectRange)
        .atLeast(0)
        .help("Metres within which it notices the player and flees.")
        .field("lostSight", &W::lostSight)
        .atLeast(0)
        .help("Metres beyond which it stops fleeing.")
        .field("speed", &W::speed)
        .atLeast(0)
        .help("Running speed in metres per second.")
        .field("turnDelay", &W::turnDelay)
        .atLeast(0)
        .help("Seconds between changes of direction while wandering.")
        .field("allowTurn", &W::allowTurn)
        .field("useStateMachine", &W::useStateMachine)
        .field("animator", &W::animator)
        .field("movingAnimation", &W::movingAnimation)
        .names("clip")
        .field("idleAnimation", &W::idleAnimation)
        .names("clip")
        .field("attackAnimation", &W::attackAnimation)
        .names("clip")
        .field("hurtAnimation", &W::hurtAnimation)
        .names("clip")
        .field("stability", &W::stability)
        .field("freeze", &W::freeze)
        .field("attackPoint", &W::attackPoint)
        .field("hurtVoice", &W::hurtVoice)
        .op("Flinch", &W::Flinch)
        .op("randomDirection", &W::randomDirection)
        .op("FindClosestEnemy", &W::FindClosestEnemy);
}

} // namespace game
