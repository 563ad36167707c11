/*
 * Drives a companion that follows its master and bites enemies. Each frame update() goes through a
 * chain of early exits (no master, lunge, freeze, flinch), then picks the nearest enemy and hands
 * over to actOnState(), a small state machine. Coming within reach starts the AttackSeries()
 * coroutine, which sets `freeze` so that update() leaves the state alone while it bites, and ends
 * in checkAfterSeries(), which picks what comes next. Flinch() breaks in through flags that
 * update() and the coroutine both read.
 */
#include "game/player/ai_friend_c.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_world.h"
#include "game/combat/model_clips.h"
#include "game/combat/status_c.h"
#include "game/creatures/creature_body.h"
#include "game/creatures/fighter_moves.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>

namespace game {

namespace {
constexpr float kKnockSpeed = 5.0f;
// Speed times seconds gives the push: about 5 * 0.2 = 1 unit for a knock, and the same for a
// lunge.
constexpr float kKnockSeconds = 0.2f;
constexpr float kLungeSpeed = 5.0f;
constexpr float kLungeSeconds = 0.2f;
constexpr float kGravity = 9.81f;
constexpr int kHurtLayer = 10;
constexpr float kHeightLimit = 4.0f;
// Beyond this the companion drops what it does and runs back to its master.
constexpr float kStrayWhileMoving = 7.0f;
// Compared with the master's distance as it stands, while the other two stray limits are added to
// detectRange. With a detectRange of 10 the companion turns back beyond 17 when moving, 14 when
// pausing and 15 after a series.
constexpr float kStrayWhilePausing = 14.0f;
constexpr float kStrayAfterSeries = 5.0f;
constexpr float kNearMaster = 5.0f;
constexpr float kCatchUpDistance = 40.0f;
// Added in world axes, so the landing place does not turn with the master.
const engine::Vec3 kCatchUpOffset{7.2f, 1.0f, 0.0f};
// Kept between two bodies that stop against each other.
constexpr float kTouchGap = 0.05f;
// Slower than this, in units a second, the master counts as standing.
constexpr float kStandingSpeed = 0.5f;

// Full distance, height included; creatures::flatDistance() is used where height should not count.
float straight(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(b - a);
}
} // namespace

float AIfriendC::bodyRadius(const engine::GameObject& animal) {
    const engine::Vec3 scale = animal.transform().lossyScale();
    // The wider horizontal scale counts, and abs() keeps a mirrored model from giving a negative
    // radius: a mover radius of 0.5 at scale (2, 3, -1) gives 1.0.
    const float widest = std::max(std::abs(scale.x), std::abs(scale.z));
    if (const auto* mover = animal.getComponent<engine::CharacterMover>()) {
        return mover->radius() * widest;
    }
    // The agent's radius is used unscaled, and only when there is no mover. An animal with neither
    // counts as a point.
    if (const auto* agent = animal.getComponent<engine::NavMeshAgent>()) {
        return agent->radius();
    }
    return 0.0f;
}

// An approachDistance shorter than the two bodies allow could never be reached, so the touching
// distance is the lower bound. Radii of 0.6 and 0.9 give touching 1.55 and a reach of at least
// 1.6, even with an approachDistance of 1.
float AIfriendC::reachOf(const engine::GameObject& target) const {
    const float touching = bodyRadius(gameObject()) + bodyRadius(target) + kTouchGap;
    return std::max(approachDistance, touching + kTouchGap);
}

void AIfriendC::start() {
    Matepos = true;
    auto& self = gameObject();
    self.setTag("Ally");
    if (!mainModel) {
        mainModel = self.handle();
    }
    auto* s = getComponent<StatusC>();
    if (s) {
        stats_ = s->handle<StatusC>();
        // The status is given the same model and animation mode, so this must come after mainModel
        // has its default.
        s->mainModel = mainModel;
        s->useStateMachine = useStateMachine;
        atk = s->atk;
        mag = s->matk;
    } else {
        engine::log(self.name() + ": AIfriendC: no StatusC; it follows but cannot be hurt");
    }
    if (!master) {
        engine::log("Please Assign It's Master first");
        // Keeps update() from reporting the same missing master a second time.
        toldMissingMaster_ = true;
    }
    if (!attackPoint) {
        attackPoint = self.handle();
    }
    // One bite for each clip; with no clips AttackSeries() only waits out its delay.
    continueAttack = static_cast<int>(attackAnimation.size());
    followState = AIStatef::FollowMaster;
    if (useStateMachine) {
        // An animator already assigned is kept; the model is searched only when there is none.
        if (!animator) {
            if (auto* a = stateMachine(mainModel.get())) {
                animator = a->handle<engine::Animator>();
            }
        }
    } else {
        creatures::playClip(mainModel.get(), movingAnimation);
        creatures::setClipLayer(mainModel.get(), hurtAnimation, kHurtLayer);
    }
    runOn();
    // Takes the master even while it is hidden, unlike masterObject(), so a master that appears
    // later does not block its companion either. Colliders without a body at this moment are
    // passed over.
    auto* owner = master.get();
    auto* physics = world().services().get<engine::PhysicsWorld>();
    if (owner && physics) {
        for (auto* mine : self.getComponents<engine::Collider>()) {
            for (auto* theirs : owner->getComponents<engine::Collider>()) {
                if (mine->body() && theirs->body()) {
                    physics->ignoreCollision(mine->body(), theirs->body());
                }
            }
        }
    }
}

// Clears idling_ so that the next standIdle() shows the standing pose again.
void AIfriendC::runOn() {
    idling_ = false;
    creatures::showRunning(*this, true);
}

void AIfriendC::runOff() {
    creatures::showRunning(*this, false);
}

void AIfriendC::standIdle() {
    // Once, not every frame: the clip is already playing after the first.
    if (idling_) {
        return;
    }
    idling_ = true;
    creatures::showRunning(*this, false);
}

void AIfriendC::playAttack(const std::string& clip) {
    creatures::showAction(*this, clip);
}

// A hidden master counts as none, so callers need one null test for both cases.
engine::GameObject* AIfriendC::masterObject() const {
    auto* owner = master.get();
    return owner && owner->activeInHierarchy() ? owner : nullptr;
}

// Looks at enemies at any distance; the ranges are applied in actOnState(). When there are none
// the earlier handle is left as it was, so users of followTarget must still test it.
void AIfriendC::chooseTarget() {
    const engine::Vec3 here = transform().position();
    engine::GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (auto* enemy : world().findWithTag("Enemy")) {
        const engine::Vec3 d = enemy->transform().position() - here;
        const float squared = glm::dot(d, d);
        // Squared lengths order the same as lengths and spare the root. On a tie the first enemy
        // found stays.
        if (squared < best) {
            best = squared;
            nearest = enemy;
        }
    }
    if (nearest) {
        followTarget = nearest->handle();
    }
}

void AIfriendC::runToward(const engine::GameObject& goal, float stopAt, float dt) {
    const engine::Vec3 there = goal.transform().position();
    creatures::faceFlat(gameObject(), there);
    // Never a step that would end closer than `stopAt`: a fast companion on a slow frame would
    // otherwise end inside the animal it runs at.
    const float room = straight(transform().position(), there) - stopAt;
    // At speed 8 and a frame of 0.5 s the full step is 4, but 5 away with stopAt 4.95 it is cut to
    // 0.05. Already closer than stopAt, it turns and does not move.
    const float step = std::min(speed * dt, std::max(0.0f, room));
    creatures::moveBy(gameObject(), transform().forward() * step, dt);
}

void AIfriendC::catchUp(engine::GameObject& owner) {
    const engine::Vec3 next = owner.transform().position() + kCatchUpOffset;
    // An agent placed on the mesh is moved as well as the transform, so that the two agree on the
    // position.
    if (auto* agent = creatures::placedAgent(gameObject())) {
        agent->warp(next);
    }
    transform().setPosition(next);
    // Uses up the jump: wouldCatchUp() and update() both require Matepos, which start() sets.
    Matepos = false;
}

// Repeats the test update() makes for its own jump, except for the wait on a leader; the two must
// be changed together.
bool AIfriendC::wouldCatchUp() const {
    auto* owner = masterObject();
    return owner && allowFollowing && Matepos &&
           straight(transform().position(), owner->transform().position()) > kCatchUpDistance;
}

bool AIfriendC::masterAboutToJump(const engine::GameObject& owner) const {
    // A cub that follows the mate waits for the mate's own jump, else it lands where the mate
    // was and has used its one jump.
    const auto* leader = owner.getComponent<AIfriendC>();
    return leader && leader->wouldCatchUp();
}

void AIfriendC::update() {
    auto* owner = masterObject();
    auto* s = stats();
    const float dt = world().time().deltaTime;
    if (!owner) {
        // Nobody to follow or fight for: it waits where it is. A hidden master (the mate before
        // it joins) is waited for quietly; one that is gone is said once.
        if (!toldMissingMaster_ && !master.get()) {
            engine::log(gameObject().name() + ": its master is gone; it stands idle");
            toldMissingMaster_ = true;
        }
        standIdle();
        return;
    }
    toldMissingMaster_ = false;
    const bool statusFrozen = s && s->freeze;
    // Comes before the freeze test because AttackSeries() sets `freeze` before it starts the
    // lunge; in the other order the lunge would never move. A freeze from the status still stops
    // it.
    if (meleefwd && !statusFrozen) {
        creatures::moveBy(gameObject(), transform().forward() * kLungeSpeed * dt, dt);
        return;
    }
    if (freeze || statusFrozen) {
        return;
    }
    creatures::showHurt(*this);
    if (flinch) {
        // Tells a running AttackSeries() to drop its remaining bites, even if the flinch is over
        // by the time it looks.
        cancelAttack = true;
        const engine::Vec3 back = -transform().forward() * kKnockSpeed * dt;
        creatures::moveBy(gameObject(), back + engine::Vec3(0.0f, -kGravity * dt * dt, 0.0f), dt);
        return;
    }
    if (allowFollowing && Matepos && !masterAboutToJump(*owner) &&
        straight(transform().position(), owner->transform().position()) > kCatchUpDistance) {
        catchUp(*owner);
    }
    chooseTarget();
    if (!allowFollowing) {
        standIdle();
        return;
    }
    const engine::Vec3 masterAt = owner->transform().position();
    // The limit is a speed, so it is scaled by the frame: at 0.02 s the master must have moved
    // more than 0.01. A change of master does not count as movement, as the two positions belong
    // to different animals.
    masterMoving_ = dt > 0.0f && owner == lastMaster_ &&
                    creatures::flatDistance(lastMasterAt_, masterAt) > kStandingSpeed * dt;
    lastMaster_ = owner;
    lastMasterAt_ = masterAt;
    actOnState(*owner, dt);
}

void AIfriendC::actOnState(engine::GameObject& owner, float dt) {
    // Read after a possible catchUp(), so the distances below are those from the new place.
    const engine::Vec3 here = transform().position();
    const engine::Vec3 home = owner.transform().position();
    masterDistance = creatures::flatDistance(here, home);
    auto* target = followTarget.get();
    switch (followState) {
    case AIStatef::Moving: {
        // Tested before the target, so the master comes first even with an enemy within reach.
        if (masterDistance > detectRange + kStrayWhileMoving) {
            followState = AIStatef::FollowMaster;
            runOn();
            break;
        }
        if (!target) {
            followState = AIStatef::Idle;
            runOff();
            break;
        }
        distance = straight(here, target->transform().position());
        if (distance <= reachOf(*target)) {
            engine::log("NO attack");
            followState = AIStatef::Pausing;
            runOff();
            // A target tagged Player is approached and faced but not bitten.
            if (target->tag() != "Player") {
                startCoroutine(AttackSeries());
            }
        } else if (distance >= lostSight) {
            // Giving up a chase restores full health.
            if (auto* s = stats()) {
                s->health = s->maxHealth;
            }
            followState = AIStatef::Idle;
            runOff();
        } else {
            // Aims a little inside the reach, so that the distance test above succeeds on arrival
            // rather than failing by a rounding error.
            runToward(*target, reachOf(*target) - kTouchGap, dt);
        }
        break;
    }
    case AIStatef::Pausing:
        if (target) {
            creatures::faceFlat(gameObject(), target->transform().position());
        }
        if (masterDistance > kStrayWhilePausing) {
            followState = AIStatef::FollowMaster;
            runOn();
        } else if (target && creatures::flatDistance(here, target->transform().position()) >
                                 reachOf(*target)) {
            followState = AIStatef::Moving;
            runOn();
        }
        break;
    case AIStatef::Escape:
        break;
    case AIStatef::Idle:
        if (target) {
            const engine::Vec3 there = target->transform().position();
            distance = creatures::flatDistance(here, there);
            // The flat distance alone would accept an enemy straight overhead; one 5 units higher
            // or lower is ignored.
            if (distance < detectRange && std::abs(there.y - here.y) <= kHeightLimit) {
                followState = AIStatef::Moving;
                runOn();
                break;
            }
        }
        if (masterDistance > kNearMaster) {
            followState = AIStatef::FollowMaster;
            runOn();
        } else {
            standIdle();
        }
        break;
    case AIStatef::FollowMaster:
        // Beside a master on the move it keeps pace rather than stopping and starting every
        // frame at the edge of the distance; it settles once the master stands.
        if (straight(here, home) <= kNearMaster && !masterMoving_) {
            followState = AIStatef::Idle;
            runOff();
            // The standing pose has just been shown, so standIdle() need not show it again.
            idling_ = true;
        } else {
            runToward(owner, kNearMaster - kTouchGap, dt);
        }
        break;
    }
}

void AIfriendC::strike() {
    // Uses the attack values read when the series began, not the status at this moment.
    creatures::strikeFrom(*this, attackTemplate, attackPoint.get(), atk, mag, "Player");
}

engine::Task AIfriendC::AttackSeries() {
    // Read again for each series, so a change in the status takes effect from the next one.
    if (auto* s = stats()) {
        atk = s->atk;
        mag = s->matk;
    }
    cancelAttack = false;
    int attack = 0;
    if (flinch) {
        co_await engine::nextFrame();
    }
    // With three clips, a cast of 0.3, 0.5 between bites and a final delay of 1, an undisturbed
    // series takes 3 * 0.8 + 1 = 3.4 seconds. The target is tested again before each bite.
    while (attack < continueAttack && followTarget.get()) {
        freeze = true;
        if (attackType == AIatkType::MeleeDash) {
            // Runs beside this coroutine: the flag is held while update() does the moving.
            startCoroutine(creatures::holdFor(meleefwd, kLungeSeconds));
        }
        creatures::faceFlat(gameObject(), followTarget.get()->transform().position());
        const std::size_t clip = static_cast<std::size_t>(attack);
        // The bite count was taken in start(), so the index is checked in case the list has become
        // shorter since.
        playAttack(clip < attackAnimation.size() ? attackAnimation[clip] : std::string());
        co_await engine::waitForSeconds(attackCast);
        // Fetched again after the wait, because the status may have gone while the coroutine
        // slept.
        auto* s = stats();
        const bool statusFrozen = s && s->freeze;
        if (flinch || statusFrozen) {
            co_await engine::nextFrame();
            // Ends the loop without a strike, so a hit during the cast costs the companion this
            // bite and the rest of the series.
            attack = continueAttack;
            freeze = false;
        } else if (cancelAttack) {
            attack = continueAttack;
            freeze = false;
        } else {
            strike();
            ++attack;
            co_await engine::waitForSeconds(continueAttackDelay);
        }
    }
    co_await engine::waitForSeconds(attackDelay);
    // `freeze` also covers the rest after the last bite; it must be cleared before the next state
    // is chosen, or update() would never act on it.
    freeze = false;
    checkAfterSeries();
}

// The master is considered first, then an enemy out of reach, then one still within reach. In that
// last case the state stays as it is and a fresh series starts.
void AIfriendC::checkAfterSeries() {
    auto* owner = masterObject();
    auto* target = followTarget.get();
    const engine::Vec3 here = transform().position();
    if (owner && creatures::flatDistance(here, owner->transform().position()) >
                     detectRange + kStrayAfterSeries) {
        followState = AIStatef::FollowMaster;
        runOn();
    } else if (target && straight(here, target->transform().position()) > reachOf(*target)) {
        followState = AIStatef::Moving;
        runOn();
    } else if (target) {
        creatures::faceFlat(gameObject(), target->transform().position());
        startCoroutine(AttackSeries());
    } else {
        followState = AIStatef::Idle;
        runOff();
    }
}

void AIfriendC::Flinch(engine::Vec3 /*dir*/) {
    // A hit that takeHit() turns down has no effect on movement or state.
    if (!creatures::takeHit(*this, stats())) {
        return;
    }
    // A companion is pushed back as it faces each frame of the flinch (see update()).
    startCoroutine(creatures::holdFor(flinch, kKnockSeconds));
    creatures::showFlinch(*this);
    // The companion takes up the chase again after the flinch, and the Moving case sorts out a
    // target that is gone or already within reach.
    followState = AIStatef::Moving;
    idling_ = false;
}

PROWL_COMPONENT(AIfriendC) {
    using A = AIfriendC;
    // Limits and help texts belong to the field named just before them. The attack values and bite
    // count are not listed, since start() derives them from the status and the clip list.
    t.field("masterList", &A::masterList)
        .field("master", &A::master)
        .help("The animal it follows and fights for.")
        .field("mainModel", &A::mainModel)
        .field("useStateMachine", &A::useStateMachine)
        .field("animator", &A::animator)
        .field("followTarget", &A::followTarget)
        .field("approachDistance", &A::approachDistance)
        .atLeast(0)
        .help("Metres from an enemy at which it stops to bite.")
        .field("detectRange", &A::detectRange)
        .atLeast(0)
        .help("Metres within which it notices an enemy; also how far it strays from its master.")
        .field("lostSight", &A::lostSight)
        .atLeast(0)
        .help("Metres beyond which it gives up a chase.")
        .field("speed", &A::speed)
        .atLeast(0)
        .help("Running speed in metres per second.")
        .field("movingAnimation", &A::movingAnimation)
        .names("clip")
        .field("idleAnimation", &A::idleAnimation)
        .names("clip")
        .field("attackAnimation", &A::attackAnimation)
        .names("clip")
        .field("hurtAnimation", &A::hurtAnimation)
        .names("clip")
        .field("stability", &A::stability)
        .help("Hits do not knock it back.")
        .field("allowFollowing", &A::allowFollowing)
        .field("attackTemplate", &A::attackTemplate)
        .help("Template of the bite it strikes with.")
        .field("attackPoint", &A::attackPoint)
        .field("startFollow", &A::startFollow)
        .field("attackCast", &A::attackCast)
        .atLeast(0)
        .help("Seconds from the start of a bite to its hit.")
        .field("attackDelay", &A::attackDelay)
        .atLeast(0)
        .help("Seconds of rest after a series of bites.")
        .field("continueAttackDelay", &A::continueAttackDelay)
        .atLeast(0)
        .help("Seconds between two bites of a series.")
        .field("attackType", &A::attackType)
        .field("attackVoice", &A::attackVoice)
        .field("hurtVoice", &A::hurtVoice)
        .op("Flinch", &A::Flinch);
}

} // namespace game
