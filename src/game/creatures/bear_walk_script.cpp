#include "game/creatures/bear_walk_script.h"

#include "engine/animation/legacy_animation.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/state/require.h"

namespace game {

void BearWalkScript::start() {
    p = true;
}

void BearWalkScript::update() {
    if (!p) {
        return;
    }
    auto& walker = require(Players, *this, "Players");
    auto& goal = require(Targets, *this, "Targets");
    walker.transform().setPosition(engine::moveTowards(
        walker.transform().position(), goal.transform().position(), world().time().deltaTime));
    startCoroutine(Death());
}

engine::Task BearWalkScript::Death() {
    auto* animator = getComponent<engine::Animator>();
    if (!animator) {
        missingReference(*this, "Animator");
    }
    animator->setBool("walk", true);
    co_await engine::waitForSeconds(5.0f);
    animator->setBool("walk", false);
    animator->setBool("death", true);
    p = false;
}

PROWL_COMPONENT(BearWalkScript) {
    t.field("Players", &BearWalkScript::Players).field("Targets", &BearWalkScript::Targets);
}

} // namespace game
