/*
 * Builds an object from JSON and checks that nested records arrive in the four database
 * components. Fields named in the content take its values, and fields left out keep the defaults
 * of their record type. Lists, enums written by name and records inside records are all covered.
 */
#include "combat_world.h"
#include "game/combat/database_records.h"

#include <gtest/gtest.h>

using namespace engine;
using combat_test::CombatWorld;

namespace {

struct Records : testing::Test, CombatWorld {};

TEST_F(Records, DatabasesReadTheirNestedRecordsFromContentAndKeepTheirDefaults) {
    // The JSON library turns a braced list of string and value pairs into an object, so the
    // additional braces around a single record are what make it a list of one.
    auto db =
        tmpl("Database",
             {{"components",
               {{{"type", "ItemDataC"},
                 {"usableItem", {{{"itemName", "Herb"}, {"hpRecover", 30}}}},
                 {"equipment",
                  {{{"itemName", "Claw"}, {"EquipmentType", "Armor"}, {"whileAttack", "WalkFree"}},
                   nlohmann::json::object()}}},
                {{"type", "SkillDataC"}, {"skill", {{{"skillName", "Roar"}, {"manaCost", 25}}}}},
                {{"type", "CharacterDataC"},
                 {"player", {{{"playerName", "Snow"}, {"description", {{"textLine2", "Grey"}}}}}}},
                {{"type", "CraftingDataC"},
                 {"craftingData",
                  {{{"itemName", "Charm"},
                    {"ingredient", {{{"itemId", 4}, {"itemType", "Equipment"}, {"quantity", 2}}}},
                    {"gotItem", {{"itemId", 9}}}}}}}}}});
    auto* o = world.instantiate(db, Vec3(0.0f), Quat(1, 0, 0, 0));
    ASSERT_NE(o, nullptr);
    auto& items = *o->getComponent<game::ItemDataC>();
    // Fatal, because the lines after it index into the list.
    ASSERT_EQ(items.usableItem.size(), 1u);
    EXPECT_EQ(items.usableItem[0].itemName, "Herb");
    EXPECT_EQ(items.usableItem[0].hpRecover, 30);
    EXPECT_EQ(items.usableItem[0].price, 10);
    ASSERT_EQ(items.equipment.size(), 2u);
    EXPECT_EQ(items.equipment[0].EquipmentType, game::ItemDataC::EqType::Armor);
    EXPECT_EQ(items.equipment[0].whileAttack, game::whileAtk::WalkFree);
    // The second entry was an empty object, so everything in it is a default.
    EXPECT_EQ(items.equipment[1].attack, 5);
    EXPECT_FLOAT_EQ(items.equipment[1].attackSpeed, 0.18f);
    EXPECT_TRUE(items.equipment[1].assignAllWeapon);
    EXPECT_EQ(o->getComponent<game::SkillDataC>()->skill[0].manaCost, 25);
    EXPECT_EQ(o->getComponent<game::CharacterDataC>()->player[0].description.textLine2, "Grey");
    auto& craft = o->getComponent<game::CraftingDataC>()->craftingData[0];
    // A recipe starts with two ingredients, so a size of one shows that the loaded list replaces
    // the constructed one instead of adding to it.
    ASSERT_EQ(craft.ingredient.size(), 1u);
    EXPECT_EQ(craft.ingredient[0].itemType, game::CraftingDataC::ItType::Equipment);
    EXPECT_EQ(craft.gotItem.itemId, 9);
    EXPECT_EQ(craft.gotItem.quantity, 1);
    // Constructed, every table has its three empty entries (two ingredients a recipe).
    game::CraftingDataC::CraftData fresh;
    EXPECT_EQ(fresh.ingredient.size(), 2u);
}

} // namespace
