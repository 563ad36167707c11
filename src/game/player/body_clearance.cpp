/*
 * Compares horizontal distances after the frame's updates and shoves each overlapping agent
 * outward by exactly the depth of the overlap.
 */
#include "game/player/body_clearance.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/character_mover.h"

#include <algorithm>

namespace game {

void BodyClearance::lateUpdate() {
    const auto* mover = getComponent<engine::CharacterMover>();
    // Without a mover the body counts as 0.4 wide in radius.
    const float own = mover ? mover->radius() : 0.4f;
    const engine::Vec3 here = transform().position();
    for (engine::NavMeshAgent* agent : world().findObjectsOfType<engine::NavMeshAgent>()) {
        // An agent on this same object would otherwise be pushed away from itself.
        if (!agent->enabled() || !agent->placed() || &agent->gameObject() == &gameObject()) {
            continue;
        }
        engine::Vec3 away = agent->transform().position() - here;
        away.y = 0.0f;
        const float apart = glm::length(away);
        // With radii 0.4 and 0.5 and a gap of 0.05, an agent 0.75 away is short of 0.95 and moves
        // 0.2.
        const float wanted = own + agent->radius() + gap;
        if (apart >= wanted) {
            continue;
        }
        // Straight on top: push out behind the player.
        const engine::Vec3 direction = apart > 1e-4f ? away / apart : -transform().forward();
        agent->shove(direction * (wanted - apart));
    }
}

PROWL_COMPONENT(BodyClearance) {
    t.field("gap", &BodyClearance::gap);
}

} // namespace game
