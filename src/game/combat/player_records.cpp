/*
 * Registers the fields of three player components by name and holds no game logic. Each quoted
 * name is separate from the C++ member it is paired with, so renaming a member does not change the
 * registered name.
 */
#include "game/combat/player_records.h"

#include "engine/core/registry.h"
#include "engine/ui/widgets.h"

namespace game {

PROWL_COMPONENT(InventoryC) {
    t.field("cash", &InventoryC::cash)
        .field("itemSlot", &InventoryC::itemSlot)
        .field("itemQuantity", &InventoryC::itemQuantity)
        .field("equipment", &InventoryC::equipment)
        .field("weaponEquip", &InventoryC::weaponEquip)
        .field("armorEquip", &InventoryC::armorEquip);
}

PROWL_COMPONENT(QuestStatC) {
    t.field("questProgress", &QuestStatC::questProgress).field("questSlot", &QuestStatC::questSlot);
}

// Besides its fields, this component registers LearnSkillByLevel as an operation, which the other
// two do not have.
PROWL_COMPONENT(SkillWindowC) {
    t.field("skill", &SkillWindowC::skill)
        .field("skillListSlot", &SkillWindowC::skillListSlot)
        .field("learnSkill", &SkillWindowC::learnSkill)
        .field("announcePanel", &SkillWindowC::announcePanel)
        .field("announceText", &SkillWindowC::announceText)
        .field("announceSeconds", &SkillWindowC::announceSeconds)
        .field("skillNames", &SkillWindowC::skillNames)
        .op("LearnSkillByLevel", &SkillWindowC::LearnSkillByLevel);
}

} // namespace game
