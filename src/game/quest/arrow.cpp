/*
 * Two components that turn their object to face something each frame: arrow faces a goal that
 * setTarget() can change, Target faces a player looked up once in awake().
 */
#include "game/quest/arrow.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/state/require.h"

namespace game {

void arrow::awake() {
    // Overwrites a target set in the scene; from here on update() reads target, so later changes
    // to destination have no effect.
    target = require(destination, *this, "destination").handle();
}

void arrow::setTarget(engine::GameObject* goal) {
    target = goal ? goal->handle() : engine::Handle<engine::GameObject>();
}

void arrow::update() {
    transform().lookAt(require(target, *this, "target").transform().position());
}

void Target::awake() {
    const auto players = world().findWithTag("Player");
    if (!players.empty()) {
        // With several tagged players, the last one in the list is used.
        player = players.back()->handle();
    }
}

void Target::update() {
    // Without a living player the sign keeps its last rotation.
    if (auto* p = player.get()) {
        transform().lookAt(p->transform().position());
    }
}

PROWL_COMPONENT(arrow) {
    t.field("destination", &arrow::destination)
        .field("target", &arrow::target)
        .op("setTarget", &arrow::setTarget);
}

PROWL_COMPONENT(Target) {
    t.field("player", &Target::player);
}

} // namespace game
