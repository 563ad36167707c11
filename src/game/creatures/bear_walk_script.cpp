/*
 * Moves one object toward another frame by frame, then switches an animator from walking to death
 * once a fixed time has passed. The flag p gates it all: start() raises it, and Death() or a
 * missing handle lowers it.
 */
#include "game/creatures/bear_walk_script.h"

#include "engine/animation/legacy_animation.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace game {

namespace {
constexpr float kWalkSeconds = 5.0f;
} // namespace

void BearWalkScript::start() {
    // Only a note in the log: the walker still moves without an Animator.
    if (!getComponent<engine::Animator>()) {
        engine::log(gameObject().name() +
                    ": BearWalkScript: no Animator; the walk plays no states");
    }
    p = true;
}

void BearWalkScript::update() {
    if (!p) {
        return;
    }
    auto* walker = Players.get();
    auto* goal = Targets.get();
    if (!walker || !goal) {
        // Said once: without both ends there is no walk to play.
        engine::log(gameObject().name() + ": BearWalkScript: " + (walker ? "Targets" : "Players") +
                    " is not assigned");
        p = false;
        return;
    }
    // The step limit is deltaTime itself, so five seconds cover about 5 units, or less if the goal
    // is nearer.
    walker->transform().setPosition(engine::moveTowards(
        walker->transform().position(), goal->transform().position(), world().time().deltaTime));
    startCoroutine(Death());
}

engine::Task BearWalkScript::Death() {
    auto* animator = getComponent<engine::Animator>();
    if (animator) {
        animator->setBool("walk", true);
    }
    co_await engine::waitForSeconds(kWalkSeconds);
    // Looked up afresh because the component may have gone during the wait.
    if (auto* a = getComponent<engine::Animator>()) {
        a->setBool("walk", false);
        a->setBool("death", true);
    }
    p = false;
}

PROWL_COMPONENT(BearWalkScript) {
    t.field("Players", &BearWalkScript::Players).field("Targets", &BearWalkScript::Targets);
}

} // namespace game
