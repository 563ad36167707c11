/*
 * Sends a player who enters the trigger to another scene, first recording on the player's StatusC
 * the name of the spawn point; ChangeMap can also be called by itself, and then records none.
 */
#include "game/quest/teleporter_c.h"

#include "engine/content/scene_manager.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/combat/status_c.h"
#include "game/state/require.h"
#include "game/state/services.h"

namespace game {

void TeleporterC::ChangeMap() {
    if (auto* scenes = service<engine::SceneManager>(*this, "scene")) {
        scenes->loadScene(teleportToMap);
    }
}

void TeleporterC::onTriggerEnter(engine::Collider& other) {
    entered(other.gameObject());
}

void TeleporterC::entered(engine::GameObject& other) {
    if (!other.compareTag("Player")) {
        return;
    }
    // Written before ChangeMap(), so the name is already set when the scene load is requested.
    requireComponent<StatusC>(other, *this, "player").spawnPointName = spawnPointName;
    ChangeMap();
}

PROWL_COMPONENT(TeleporterC) {
    t.field("teleportToMap", &TeleporterC::teleportToMap)
        .field("spawnPointName", &TeleporterC::spawnPointName)
        .op("ChangeMap", &TeleporterC::ChangeMap);
}

} // namespace game
