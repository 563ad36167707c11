/*
 * Binds the members of the dialogue, item, skill, character and crafting records to the names the
 * engine knows them by. Each describe function pairs names with the members of one record type,
 * and the component blocks register the tables under their own names in the same way. No value is
 * computed or checked here, and no field carries a limit or help text. The names are plain
 * strings, so renaming a member does not rename its field; the two have to be kept in step by
 * hand.
 */
#include "game/combat/database_records.h"

#include "engine/core/registry.h"

namespace game {

// The lines are four separate fields, not a list, so a fifth would need both a new member and a
// new entry here.
void TextDialogue::describe(engine::RecordBuilder<TextDialogue>& r) {
    r.field("textLine1", &TextDialogue::textLine1)
        .field("textLine2", &TextDialogue::textLine2)
        .field("textLine3", &TextDialogue::textLine3)
        .field("textLine4", &TextDialogue::textLine4);
}

// Usable and Equip share names such as itemName and price. They do not clash, because each builder
// is typed to its own record.
void ItemDataC::Usable::describe(engine::RecordBuilder<Usable>& r) {
    r.field("itemName", &Usable::itemName)
        .field("icon", &Usable::icon)
        .field("model", &Usable::model)
        .field("description", &Usable::description)
        .field("price", &Usable::price)
        .field("hpRecover", &Usable::hpRecover)
        .field("mpRecover", &Usable::mpRecover)
        .field("atkPlus", &Usable::atkPlus)
        .field("defPlus", &Usable::defPlus)
        .field("matkPlus", &Usable::matkPlus)
        .field("mdefPlus", &Usable::mdefPlus)
        .field("unusable", &Usable::unusable);
}

// A member added to Equip stays unknown to this description until it gets an entry here, and the
// same goes for the other records.
void ItemDataC::Equip::describe(engine::RecordBuilder<Equip>& r) {
    r.field("itemName", &Equip::itemName)
        .field("icon", &Equip::icon)
        .field("model", &Equip::model)
        .field("assignAllWeapon", &Equip::assignAllWeapon)
        .field("description", &Equip::description)
        .field("price", &Equip::price)
        .field("weaponType", &Equip::weaponType)
        .field("attack", &Equip::attack)
        .field("defense", &Equip::defense)
        .field("magicAttack", &Equip::magicAttack)
        .field("magicDefense", &Equip::magicDefense)
        .field("EquipmentType", &Equip::EquipmentType)
        .field("attackTemplate", &Equip::attackTemplate)
        .field("attackCombo", &Equip::attackCombo)
        .field("idleAnimation", &Equip::idleAnimation)
        .field("runAnimation", &Equip::runAnimation)
        .field("rightAnimation", &Equip::rightAnimation)
        .field("leftAnimation", &Equip::leftAnimation)
        .field("backAnimation", &Equip::backAnimation)
        .field("jumpAnimation", &Equip::jumpAnimation)
        .field("whileAttack", &Equip::whileAttack)
        .field("attackSpeed", &Equip::attackSpeed)
        .field("attackDelay", &Equip::attackDelay);
}

void SkillDataC::Skil::describe(engine::RecordBuilder<Skil>& r) {
    r.field("skillName", &Skil::skillName)
        .field("icon", &Skil::icon)
        .field("skillTemplate", &Skil::skillTemplate)
        .field("skillAnimation", &Skil::skillAnimation)
        .field("manaCost", &Skil::manaCost)
        .field("description", &Skil::description);
}

void CharacterDataC::PlayerData::describe(engine::RecordBuilder<PlayerData>& r) {
    r.field("playerName", &PlayerData::playerName)
        .field("playerTemplate", &PlayerData::playerTemplate)
        .field("characterSelectModel", &PlayerData::characterSelectModel)
        .field("description", &PlayerData::description)
        .field("guiDescription", &PlayerData::guiDescription);
}

// An ingredient points to its item by itemId and itemType and adds a quantity; it does not embed
// the item's own record.
void CraftingDataC::Ingredients::describe(engine::RecordBuilder<Ingredients>& r) {
    r.field("itemId", &Ingredients::itemId)
        .field("itemType", &Ingredients::itemType)
        .field("quantity", &Ingredients::quantity);
}

void CraftingDataC::CraftData::describe(engine::RecordBuilder<CraftData>& r) {
    r.field("itemName", &CraftData::itemName)
        .field("ingredient", &CraftData::ingredient)
        .field("gotItem", &CraftData::gotItem);
}

// Usable items and equipment are registered as two separate fields, matching the two record types
// described above.
PROWL_COMPONENT(ItemDataC) {
    t.field("usableItem", &ItemDataC::usableItem).field("equipment", &ItemDataC::equipment);
}

PROWL_COMPONENT(SkillDataC) {
    t.field("skill", &SkillDataC::skill);
}

PROWL_COMPONENT(CharacterDataC) {
    t.field("player", &CharacterDataC::player);
}

PROWL_COMPONENT(CraftingDataC) {
    t.field("craftingData", &CraftingDataC::craftingData);
}

} // namespace game
