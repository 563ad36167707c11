/*
 * Shows the eat button when a collider tagged Player enters this object's trigger and hides it
 * when one leaves.
 */
#include "game/hud/player_collision.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/hud/gui_functions.h"
#include "game/state/require.h"

namespace game {

void PlayerCollision::start() {
    // A handle set beforehand is kept when the search finds nothing.
    if (auto* gui = world().findObjectOfType<GUIFunctions>(true)) {
        guiFunc = gui->handle<GUIFunctions>();
    }
}

void PlayerCollision::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Player")) {
        // Asked for only once the tag matches, so other colliders can pass without a HUD.
        require(guiFunc, *this, "guiFunc").showEat();
    }
}

void PlayerCollision::onTriggerExit(engine::Collider& other) {
    if (other.gameObject().compareTag("Player")) {
        require(guiFunc, *this, "guiFunc").hideEat();
    }
}

PROWL_COMPONENT(PlayerCollision) {}

} // namespace game
