/*
 * Records which enemy was struck, for the HUD to read.
 */
#include "game/hud/show_enemy_health_c.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace game {

// Despite its name this stores values and returns nothing; each call replaces the enemy recorded
// before.
void ShowEnemyHealthC::GetHP(int mhealth, engine::GameObject& mon, const std::string& monName) {
    enemyMaxHealth = mhealth;
    enemy = mon.handle();
    enemyName = monName;
}

PROWL_COMPONENT(ShowEnemyHealthC) {}

} // namespace game
