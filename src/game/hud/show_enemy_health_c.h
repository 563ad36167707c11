#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <string>

namespace game {

// The struck enemy's health as the player's HUD shows it.
class ShowEnemyHealthC : public engine::Component {
public:
    int enemyMaxHealth = 0;
    engine::Handle<engine::GameObject> enemy;
    std::string enemyName;

    void GetHP(int mhealth, engine::GameObject& mon, const std::string& monName);
};

} // namespace game
