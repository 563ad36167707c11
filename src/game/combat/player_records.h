#pragma once

#include "engine/core/component.h"

#include <vector>

namespace game {

// What the player animal carries: coins, items and equipment.
class InventoryC : public engine::Component {
public:
    int cash = 0;
    std::vector<int> itemSlot;
    std::vector<int> itemQuantity;
    std::vector<int> equipment;
    int weaponEquip = 0;
    int armorEquip = 0;
};

// The player's quest records.
class QuestStatC : public engine::Component {
public:
    std::vector<int> questProgress;
    std::vector<int> questSlot;
};

// The player's skills: the three shortcut skills and the learned ones.
class SkillWindowC : public engine::Component {
public:
    std::vector<int> skill = std::vector<int>(3, 0);
    std::vector<int> skillListSlot;
};

} // namespace game
