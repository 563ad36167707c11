/*
 * Runs once, in start(), and takes one of two paths. If an object tagged "Player" exists, it is
 * moved to the spawn point its StatusC names, and cameras other than its own are removed.
 * Otherwise a player is made from the template at this object's place, and the enemies present are
 * set to follow it.
 */
#include "game/player/spawn_player_c.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/combat/status_c.h"
#include "game/creatures/ai_set_c.h"
#include "game/player/attack_trigger_c.h"

namespace game {

void SpawnPlayerC::start() {
    if (engine::GameObject* existing = world().findGameObjectWithTag("Player")) {
        const auto* status = existing->getComponent<StatusC>();
        const std::string point = status ? status->spawnPointName : std::string();
        // An empty name skips the search and ends in the log below, as does a name that matches no
        // object.
        if (engine::GameObject* spawn = point.empty() ? nullptr : world().find(point)) {
            existing->transform().setPosition(spawn->transform().position());
            existing->transform().setRotation(spawn->transform().rotation());
        } else {
            engine::log(gameObject().name() + ": SpawnPlayerC: no spawn point \"" + point +
                        "\" for " + existing->name() + "; it stays where it is");
        }
        const auto* attack = existing->getComponent<AttackTriggerC>();
        // Cameras are removed just when the player brings its own; without one, the scene's
        // cameras stay.
        if (engine::GameObject* own = attack ? attack->Maincam.get() : nullptr) {
            for (engine::GameObject* cam : world().findWithTag("MainCamera")) {
                if (cam != own) {
                    world().destroy(*cam);
                }
            }
        }
        // An existing player ends the work here: no second player is made, and mainCam and the
        // enemies' targets stay as they were.
        return;
    }
    if (!player) {
        engine::log(gameObject().name() + ": SpawnPlayerC: player is not assigned");
        return;
    }
    engine::GameObject* made =
        world().instantiate(player, transform().position(), transform().rotation());
    if (!made) {
        return;
    }
    if (engine::GameObject* cam = world().findGameObjectWithTag("MainCamera")) {
        mainCam = cam->handle();
    }
    // The desktop build has no cursor lock to ask for; the phone has no cursor.
    for (engine::GameObject* enemy : world().findWithTag("Enemy")) {
        // This is a single pass, so enemies created later do not get the new player from here.
        if (auto* ai = enemy->getComponent<AIsetC>()) {
            ai->followTarget = made->handle();
        }
    }
}

PROWL_COMPONENT(SpawnPlayerC) {
    t.field("player", &SpawnPlayerC::player).field("mainCam", &SpawnPlayerC::mainCam);
}

} // namespace game
