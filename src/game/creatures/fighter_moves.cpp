/*
 * Gives fighting animals a timed flag and a strike volume that carries their attack values.
 */
#include "game/creatures/fighter_moves.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/combat/bullet_status_c.h"

namespace game::creatures {

// Overlapping holds on one flag do not add up, because the first to end clears it for both.
engine::Task holdFor(bool& flag, float seconds) {
    flag = true;
    co_await engine::waitForSeconds(seconds);
    flag = false;
}

void strikeFrom(const engine::Component& fighter, const engine::TemplateRef& volumeTemplate,
                engine::GameObject* point, int atk, int matk, const std::string& side) {
    auto& self = fighter.gameObject();
    auto* from = point ? point : &self;
    auto* volume = fighter.world().instantiate(volumeTemplate, from->transform().position(),
                                               from->transform().rotation());
    if (!volume) {
        return;
    }
    if (auto* damage = volume->getComponent<BulletStatusC>()) {
        // The volume may start at `point`, but the fighter's own object is still passed as its
        // source.
        damage->Setting(atk, matk, side, &self);
    } else {
        engine::log(volume->name() + " has no BulletStatusC");
    }
}

} // namespace game::creatures
