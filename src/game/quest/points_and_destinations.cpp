/*
 * Takes the player out of the level after a trigger point is used: Action copies the quest number
 * and the active player from the QuestManager on its own object, and leave destroys that player
 * one second later. Quest 12 alone goes on to store its successor and load the story scene.
 */
#include "game/quest/points_and_destinations.h"

#include "engine/content/scene_manager.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/settings/settings_store.h"
#include "game/quest/quest_manager.h"
#include "game/state/keys.h"
#include "game/state/require.h"
#include "game/state/services.h"

namespace game {

void PointsAndDestinations::Action() {
    auto& driver = requireComponent<QuestManager>(gameObject(), *this, "PointsAndDestinations");
    questId = driver.questId;
    player = driver.activePlayer().handle();
    startCoroutine(leave());
}

engine::Task PointsAndDestinations::leave() {
    co_await engine::waitForSeconds(1.0f);
    world().destroy(require(player, *this, "player"));
    if (questId != 12) {
        co_return;
    }
    auto* store = service<engine::SettingsStore>(*this, "settings");
    if (!store) {
        co_return;
    }
    // Both values are stored before the load, so they are in place when CutScene starts.
    store->setInt(keys::Quest, 13);
    store->setString(keys::Scene, "CutScene");
    if (auto* scenes = service<engine::SceneManager>(*this, "scene")) {
        scenes->loadScene("CutScene");
    }
}

PROWL_COMPONENT(PointsAndDestinations) {
    t.field("questId", &PointsAndDestinations::questId)
        .field("player", &PointsAndDestinations::player)
        .op("Action", &PointsAndDestinations::Action);
}

} // namespace game
