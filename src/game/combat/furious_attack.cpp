#include "game/combat/furious_attack.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace game {

void FuriousAttack::showTargets() {
    Enemies.clear();
    for (auto* enemy : world().findWithTag("Enemy")) {
        Enemies.push_back(enemy->handle());
        if (auto* marker = enemy->transform().find("target")) {
            marker->gameObject().setActive(true);
        }
    }
    enableAttack = true;
}

PROWL_COMPONENT(FuriousAttack) {
    t.op("showTargets", &FuriousAttack::showTargets);
}

} // namespace game
