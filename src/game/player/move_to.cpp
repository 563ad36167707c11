/*
 * Walks an object to its goal through the navigation agent. The start method caches the agent and
 * gives it a first destination; after that, update aims at the goal's current position again on
 * each call, so a moving goal is followed.
 */
#include "game/player/move_to.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "game/state/require.h"

#include <glm/geometric.hpp>

namespace game {

void MoveTo::start() {
    auto& a = requireComponent<engine::NavMeshAgent>(gameObject(), *this, "MoveTo");
    agent = a.handle<engine::NavMeshAgent>();
    engine::log("here");
    a.setDestination(require(goal, *this, "goal").transform().position());
}

void MoveTo::setWalking(bool walking) {
    if (auto* machine = getComponent<engine::Animator>()) {
        machine->setBool("walk", walking);
    }
}

void MoveTo::update() {
    engine::NavMeshAgent& a = require(agent, *this, "agent");
    const engine::Vec3 at = require(goal, *this, "goal").transform().position();
    a.setDestination(at);
    const float away = glm::length(a.destination() - transform().position());
    // Inside the stopping distance the walk flag is cleared only once the agent has no path or
    // stands still, so the clip runs on while the agent is still moving.
    if (away > a.stoppingDistance()) {
        setWalking(true);
    } else if (!a.hasPath() || glm::length(a.velocity()) == 0.0f) {
        setWalking(false);
    }
    if (away >= kPlaceDistance) {
        a.warp(at);
    }
}

PROWL_COMPONENT(MoveTo) {
    t.field("goal", &MoveTo::goal);
}

} // namespace game
