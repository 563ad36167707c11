/*
 * Runs a hostile creature as a small state machine that update() steps whenever its think rate
 * allows. scan() picks the target, then followState decides between noticing it, chasing it and
 * standing to strike. Attack() and UseSkill() run beside it as coroutines and hold it still
 * through the shared freeze flag, so each clears that flag on every way out once it is set.
 * CheckDistance() closes the loop by starting the next strike or returning to the chase. A chase
 * is steered by a placed navigation agent if there is one and by direct moves otherwise, with
 * agentChasing_ recording whether the agent is under way.
 */
#include "game/creatures/ai_set_c.h"

#include "engine/animation/legacy_animation.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/collider.h"
#include "game/combat/model_clips.h"
#include "game/combat/status_c.h"
#include "game/creatures/animal_start.h"
#include "game/creatures/creature_body.h"
#include "game/creatures/fighter_moves.h"

#include <glm/geometric.hpp>
#include <limits>

namespace game {

namespace {
// knock is a unit vector, so a hit throws the animal about 6 * 0.2 = 1.2 units in all.
constexpr float kKnockSpeed = 6.0f;
constexpr float kKnockSeconds = 0.2f;
// Limits only what an unhurt, idle animal notices; a chase already begun ignores the height
// difference.
constexpr float kHeightLimit = 4.0f;
// A chasing agent is sent a new goal once its target has moved this far from the last one.
constexpr float kRepathDistance = 1.0f;
// ... or, farther off, this share of the distance to it.
constexpr float kRepathShare = 0.1f;
} // namespace

// The tag is set even when no StatusC is found. In that case stats_ stays empty and update()
// returns at once.
void AIsetC::start() {
    gameObject().setTag("Enemy");
    if (auto* s = creatures::startAnimal(*this, "AIsetC")) {
        stats_ = s->handle<StatusC>();
    }
}

void AIsetC::runOn() {
    creatures::showRunning(*this, true);
}

void AIsetC::runOff() {
    creatures::showRunning(*this, false);
}

void AIsetC::playState(const std::string& clip) {
    creatures::showAction(*this, clip);
}

// Retargets to the nearest player or ally. When nobody is in range followTarget is left as it was,
// so a chase carries on beyond detectRange until lostSight ends it. It reads stats() unchecked, so
// call it only after update() has tested that.
void AIsetC::scan() {
    auto* s = stats();
    float radius = detectRange;
    // A hurt animal looks much farther, so it can find whoever struck it from afar: with the
    // default values 15 + 100 + 3 = 118 units instead of 15.
    if (s->health < s->maxHealth) {
        radius += lostSight + 3.0f;
    }
    const engine::Vec3 here = transform().position();
    engine::GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (auto* collider : creatures::taggedInSphere(gameObject(), radius, {"Player", "Ally"})) {
        const engine::Vec3 d = collider->transform().position() - here;
        const float squared = glm::dot(d, d);
        // Squared lengths order the same way as lengths and spare the root. At an exact tie the
        // first one found stays, and "Player" objects are listed before "Ally" ones.
        if (squared < best) {
            best = squared;
            nearest = &collider->gameObject();
        }
    }
    if (nearest) {
        followTarget = nearest->handle();
    }
}

// Does nothing unless agentChasing_ is set, so a caller that has already cleared the flag must
// raise it again first, as the guard in update() does.
void AIsetC::haltAgent() {
    if (!agentChasing_) {
        return;
    }
    agentChasing_ = false;
    if (auto* agent = creatures::placedAgent(gameObject())) {
        agent->resetPath();
        agent->stop();
    }
}

namespace {

// A target without a CharacterMover counts as a point with no radius.
float bodyRadius(const engine::GameObject& animal) {
    auto* body = animal.getComponent<engine::CharacterMover>();
    return body ? body->radius() : 0.0f;
}

} // namespace

float AIsetC::strikeReach(const engine::GameObject& target) const {
    // A striking distance authored shorter than the two bodies would have the chaser push into
    // its target before it ever strikes.
    const float contact = bodyRadius(gameObject()) + bodyRadius(target);
    // With the default 2.0, two bodies of radius 0.5 give max(2.0, 1.3) = 2.0, while two of radius
    // 1.0 give max(2.0, 2.3) = 2.3.
    return std::max(approachDistance, contact + 0.3f);
}

void AIsetC::startChase() {
    followState = AIState::Moving;
    runOn();
}

// Takes one step of the chase in one of three ways: along the agent's path, straight away from the
// target in flee mode, or straight ahead when no agent is placed. Only the first leaves
// agentChasing_ true, and update() relies on that to halt an agent that is no longer used.
void AIsetC::chase(engine::GameObject& target, float dt) {
    const engine::Vec3 goal = target.transform().position();
    auto* agent = creatures::placedAgent(gameObject());
    if (agent && !fleeModeOn) {
        // On the navigation mesh the chase follows a path round rocks and trees.
        agent->setSpeed(speed);
        // The agent brakes to rest just inside striking distance rather than coasting on past it
        // (at 8 u/s² a run at full speed would slide over a unit further, into the target).
        const float contact = bodyRadius(gameObject()) + bodyRadius(target);
        // This must stay below strikeReach(), or the agent would come to rest before update()
        // finds the target in reach. For a reach of 2.0 and a contact of 1.0 it is 1.75.
        agent->setStoppingDistance(std::max(strikeReach(target) - 0.25f, contact + 0.05f));
        // A far target moving a little hardly changes the way there: the farther the chaser,
        // the more the target may move before the path is asked for again. A path still being
        // searched for is waited for; asking again would start the search over every frame.
        const float repath =
            std::max(kRepathDistance, kRepathShare * glm::length(goal - transform().position()));
        // At 40 units the target may move 4 before a new path is asked for; at 10 or nearer, 1.
        // When no chase was under way agentGoal_ may be out of date, so the goal is sent
        // regardless.
        if (!agentChasing_ || glm::length(goal - agentGoal_) > repath ||
            (!agent->hasPath() && !agent->pathPending())) {
            agent->setDestination(goal);
            agentGoal_ = goal;
        }
        // haltAgent() stops the agent as well as clearing its path, so it has to be released again
        // here.
        agent->resume();
        agentChasing_ = true;
    } else if (fleeModeOn) {
        agentChasing_ = false;
        enemyRunAway();
        // Straight away from the target, whichever way the model now looks.
        const engine::Vec3 here = transform().position();
        engine::Vec3 away(here.x - goal.x, 0.0f, here.z - goal.z);
        // Right on top of the target there is no direction to normalise (a zero vector would give
        // NaN), so it backs away from its own facing instead.
        away = glm::length(away) > 1e-4f ? glm::normalize(away) : -transform().forward();
        moved();
        creatures::moveBy(gameObject(), away * speed * dt, dt);
    } else {
        agentChasing_ = false;
        moved();
        creatures::moveBy(gameObject(), transform().forward() * speed * dt, dt);
    }
    // The turn comes after the move, so a straight-line step uses the facing left by the step
    // before.
    creatures::faceFlat(gameObject(), goal);
}

void AIsetC::update() {
    auto* s = stats();
    if (!s) {
        return;
    }
    // Once it has noticed something, or been noticed, it thinks every frame.
    const bool engaged = followState != AIState::Idle || flinch || freeze || attacking ||
                         castSkill || s->health < s->maxHealth;
    if (!thinkRate_.due(gameObject(), detectRange, engaged)) {
        return;
    }
    // Frames on which the animal was not due return above, so moves are scaled by the think rate's
    // own elapsed time rather than the frame's.
    const float dt = thinkRate_.elapsed();
    // Looking for the ground costs a ray cast, so it is dropped once settle() reports no more
    // falling and taken up again after moved().
    if (falling_) {
        falling_ = creatures::settle(gameObject(), dt);
    }
    scan();
    creatures::showHurt(*this);
    const bool wasChasing = agentChasing_;
    // Cleared on every think and restored only in the branch that chases. Whichever other way
    // update() is left, the guard below sees the flag down and halts the agent, so a flinch, a
    // freeze or a lost target cannot leave it running on.
    agentChasing_ = false;
    struct StopUnlessChased {
        AIsetC& self;
        bool was;
        ~StopUnlessChased() {
            if (was && !self.agentChasing_) {
                self.agentChasing_ = true;
                self.haltAgent();
            }
        }
    } stopUnlessChased{*this, wasChasing};
    // Tested before the target, so the knock plays out even when there is nobody to fight.
    if (flinch) {
        moved();
        creatures::moveBy(gameObject(), knock * kKnockSpeed * dt, dt);
        return;
    }
    auto* target = followTarget.get();
    if (freeze || s->freeze || !target) {
        return;
    }
    const engine::Vec3 here = transform().position();
    const engine::Vec3 there = target->transform().position();
    switch (followState) {
    case AIState::Idle: {
        distance = creatures::flatDistance(here, there);
        const bool hurt = s->health < s->maxHealth;
        // A hurt animal gives chase whatever the distance or height. An unhurt one ignores a
        // target 10 units off but 5 above it, since 5 exceeds kHeightLimit.
        if (hurt || (distance < detectRange && std::abs(there.y - here.y) <= kHeightLimit)) {
            startChase();
        }
        break;
    }
    // Reached between strikes, when freeze is down, and in flee mode, where no attack is started.
    // The distance here is flat, while the Moving case measures in three dimensions.
    case AIState::Pausing:
        creatures::faceFlat(gameObject(), there);
        distance = creatures::flatDistance(here, there);
        if (distance > strikeReach(*target)) {
            startChase();
        }
        break;
    case AIState::Moving: {
        const float d = glm::length(there - here);
        if (d <= strikeReach(*target)) {
            followState = AIState::Pausing;
            runOff();
            if (!fleeModeOn) {
                startCoroutine(Attack());
            }
        } else if (d >= lostSight) {
            // Healing is part of giving up: Idle starts a chase on any missing health, so a hurt
            // animal would set off again on its next think.
            s->health = s->maxHealth;
            followState = AIState::Idle;
            if (auto* model = mainModel.get()) {
                creatures::faceFlat(*model, there);
            }
            runOff();
        } else {
            // Restored before chase(), which would otherwise take this for a new chase and send
            // the agent a fresh destination on every think.
            agentChasing_ = wasChasing;
            chase(*target, dt);
        }
        break;
    }
    case AIState::Patrol:
        break;
    }
}

void AIsetC::strike() {
    creatures::strikeFrom(*this, bulletTemplate, attackPoint.get(), atk, matk, "Enemy");
}

// One strike: wind up for attackCast, hit, rest for attackDelay, then let CheckDistance() choose
// what follows. With the defaults a target that stays in reach is struck about every 0.3 + 0.5 =
// 0.8 seconds.
engine::Task AIsetC::Attack() {
    cancelAttack = false;
    auto* s = stats();
    // The guard as the game has always had it: only all four at once abandon the strike.
    if (flinch && s && s->freeze && freeze && attacking) {
        co_return;
    }
    freeze = true;
    attacking = true;
    playState(attackAnimation);
    co_await engine::waitForSeconds(attackCast);
    // The only place cancelAttack is read here, so it can stop a strike during the wind-up but
    // does not shorten the rest. A flinch alone merely silences the voice.
    if (cancelAttack) {
        freeze = false;
        attacking = false;
        co_return;
    }
    if (!flinch) {
        playVoice(gameObject(), attackVoice);
    }
    strike();
    co_await engine::waitForSeconds(attackDelay);
    // Cleared before CheckDistance(), because that may start the next Attack(), which raises both
    // flags for itself.
    freeze = false;
    attacking = false;
    runOn();
    CheckDistance();
}

void AIsetC::CheckDistance() {
    auto* target = followTarget.get();
    if (!target) {
        runOff();
        followState = AIState::Idle;
        return;
    }
    const float d = glm::length(target->transform().position() - transform().position());
    if (d > strikeReach(*target)) {
        followState = AIState::Moving;
        runOn();
        return;
    }
    creatures::faceFlat(gameObject(), target->transform().position());
    startCoroutine(Attack());
}

void AIsetC::ActivateSkill(const engine::TemplateRef& /*skill*/, float castTime, float delay,
                           const std::string& anim, float dist) {
    startCoroutine(UseSkill(castTime, delay, anim, dist));
}

// Refuses silently when any condition fails, including a target at exactly dist. The range is
// tested only before the cast, so the strike still comes if the target has since moved off. anim
// is taken by value so that the coroutine owns its copy.
engine::Task AIsetC::UseSkill(float castTime, float delay, std::string anim, float dist) {
    cancelAttack = false;
    auto* s = stats();
    auto* target = followTarget.get();
    if (!s || flinch || !target || castSkill || s->silence || s->freeze) {
        co_return;
    }
    if (glm::length(target->transform().position() - transform().position()) >= dist) {
        co_return;
    }
    freeze = true;
    castSkill = true;
    playState(anim);
    co_await engine::waitForSeconds(castTime);
    if (cancelAttack) {
        freeze = false;
        castSkill = false;
        co_return;
    }
    strike();
    co_await engine::waitForSeconds(delay);
    // followState was not touched, so update() resumes in whatever state the cast interrupted.
    freeze = false;
    castSkill = false;
    runOn();
}

void AIsetC::Flinch(engine::Vec3 /*dir*/) {
    if (!creatures::takeHit(*this, stats())) {
        return;
    }
    // A hostile animal is thrown straight back from the way it faces.
    knock = -transform().forward();
    startCoroutine(creatures::holdFor(flinch, kKnockSeconds));
    creatures::showFlinch(*this);
    // A hit rouses even an idle animal. It also restarts a cancelled attack, since the Moving case
    // begins a new one if the target is still in reach.
    followState = AIState::Moving;
}

// Refills gos with every "Player" object at any distance. Unlike scan() it leaves out allies and
// does not change followTarget.
engine::GameObject* AIsetC::FindClosest() {
    gos.clear();
    engine::GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    const engine::Vec3 here = transform().position();
    for (auto* candidate : world().findWithTag("Player")) {
        gos.push_back(candidate->handle());
        const engine::Vec3 d = candidate->transform().position() - here;
        if (glm::dot(d, d) < best) {
            best = glm::dot(d, d);
            nearest = candidate;
        }
    }
    return nearest;
}

// Turns only the model; chase() does the moving. It faces the target's mirror image: a model at x
// = 2 with its target at x = 5 looks toward 2 + (2 - 5) = -1.
void AIsetC::enemyRunAway() {
    auto* model = mainModel.get();
    auto* target = followTarget.get();
    if (!model || !target) {
        return;
    }
    const engine::Vec3 at = model->transform().position();
    const engine::Vec3 mirrored = at + (at - target->transform().position());
    creatures::faceFlat(*model, mirrored);
}

PROWL_COMPONENT(AIsetC) {
    using A = AIsetC;
    // atLeast, help and names apply to the field just before them, so keep each with its field
    // when adding or reordering.
    t.field("mainModel", &A::mainModel)
        .field("followTarget", &A::followTarget)
        .field("approachDistance", &A::approachDistance)
        .atLeast(0)
        .help("Metres from its target at which the animal stops to attack.")
        .field("detectRange", &A::detectRange)
        .atLeast(0)
        .help("Metres within which it notices the player.")
        .field("lostSight", &A::lostSight)
        .atLeast(0)
        .help("Metres beyond which it gives up a chase.")
        .field("speed", &A::speed)
        .atLeast(0)
        .help("Running speed in metres per second.")
        .field("useStateMachine", &A::useStateMachine)
        .field("animator", &A::animator)
        .field("movingAnimation", &A::movingAnimation)
        .names("clip")
        .field("idleAnimation", &A::idleAnimation)
        .names("clip")
        .field("attackAnimation", &A::attackAnimation)
        .names("clip")
        .field("hurtAnimation", &A::hurtAnimation)
        .names("clip")
        .field("fleeModeOn", &A::fleeModeOn)
        .field("stability", &A::stability)
        .field("bulletTemplate", &A::bulletTemplate)
        .help("Template of the bite or swipe it strikes with.")
        .field("attackPoint", &A::attackPoint)
        .field("attackCast", &A::attackCast)
        .atLeast(0)
        .help("Seconds from the start of an attack to the strike.")
        .field("attackDelay", &A::attackDelay)
        .atLeast(0)
        .help("Seconds between attacks.")
        .field("attackVoice", &A::attackVoice)
        .field("hurtVoice", &A::hurtVoice)
        .op("Flinch", &A::Flinch)
        .op("CheckDistance", &A::CheckDistance)
        .op("enemyRunAway", &A::enemyRunAway)
        .op("SetFleeMode", &A::SetFleeMode);
}

} // namespace game
