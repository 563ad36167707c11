/*
 * Holds the game's databases as plain data: four components, each owning one vector of records
 * that starts with three default entries. Nothing here computes or changes a record. Each record
 * struct declares a static describe that takes a RecordBuilder of its own type, apart from the
 * data members themselves. The EnumNames specialisations at the end give the enums used inside the
 * records their text names.
 */
#pragma once

#include "engine/core/component.h"
#include "engine/core/decode.h"
#include "engine/core/handle.h"
#include "engine/core/template_ref.h"
#include "game/combat/attack_modes.h"

#include <array>
#include <string>
#include <vector>

namespace game {

// Four lines of descriptive text.
struct TextDialogue {
    std::string textLine1, textLine2, textLine3, textLine4;
    static void describe(engine::RecordBuilder<TextDialogue>& r);
};

// The item database: usable items and equipment, read by the inventory window.
class ItemDataC : public engine::Component {
public:
    enum class EqType { Weapon = 0, Armor = 1 };

    struct Usable {
        std::string itemName;
        std::string icon;
        engine::Handle<engine::GameObject> model;
        std::string description;
        int price = 10;
        // With every bonus at zero, a default record has a price of 10 but restores and adds
        // nothing.
        int hpRecover = 0, mpRecover = 0, atkPlus = 0, defPlus = 0, matkPlus = 0, mdefPlus = 0;
        bool unusable = false;
        static void describe(engine::RecordBuilder<Usable>& r);
    };

    struct Equip {
        std::string itemName;
        std::string icon;
        engine::Handle<engine::GameObject> model;
        bool assignAllWeapon = true;
        std::string description;
        int price = 10;
        int weaponType = 0;
        int attack = 5;
        int defense = 0, magicAttack = 0, magicDefense = 0;
        EqType EquipmentType = EqType::Weapon;
        engine::TemplateRef attackTemplate;
        // Three fixed combo slots, empty strings until filled; unlike the vectors below, this
        // count cannot change at run time.
        std::array<std::string, 3> attackCombo{};
        std::string idleAnimation, runAnimation, rightAnimation, leftAnimation, backAnimation,
            jumpAnimation;
        whileAtk whileAttack = whileAtk::MeleeFwd;
        float attackSpeed = 0.18f;
        float attackDelay = 0.12f;
        static void describe(engine::RecordBuilder<Equip>& r);
    };

    // Starts as three default records, so indexes 0 to 2 are valid until the vector is replaced or
    // resized.
    std::vector<Usable> usableItem = std::vector<Usable>(3);
    std::vector<Equip> equipment = std::vector<Equip>(3);
};

// The skill database, read by the skill window.
class SkillDataC : public engine::Component {
public:
    struct Skil {
        std::string skillName;
        std::string icon;
        engine::TemplateRef skillTemplate;
        std::string skillAnimation;
        int manaCost = 10;
        std::string description;
        static void describe(engine::RecordBuilder<Skil>& r);
    };

    std::vector<Skil> skill = std::vector<Skil>(3);
};

// The selectable characters.
class CharacterDataC : public engine::Component {
public:
    struct PlayerData {
        std::string playerName;
        engine::TemplateRef playerTemplate;
        engine::Handle<engine::GameObject> characterSelectModel;
        TextDialogue description;
        std::string guiDescription;
        static void describe(engine::RecordBuilder<PlayerData>& r);
    };

    std::vector<PlayerData> player = std::vector<PlayerData>(3);
};

// Crafting recipes, read by the crafting window.
class CraftingDataC : public engine::Component {
public:
    enum class ItType { Usable = 0, Equipment = 1 };

    struct Ingredients {
        // A default ingredient is not blank: it stands for one unit of usable item 1.
        int itemId = 1;
        ItType itemType = ItType::Usable;
        int quantity = 1;
        static void describe(engine::RecordBuilder<Ingredients>& r);
    };

    struct CraftData {
        std::string itemName;
        // A new recipe therefore begins with two ingredients, each one unit of usable item 1,
        // until they are overwritten.
        std::vector<Ingredients> ingredient = std::vector<Ingredients>(2);
        // The result uses the same struct as the inputs, so it too carries an id, a type and a
        // quantity.
        Ingredients gotItem;
        static void describe(engine::RecordBuilder<CraftData>& r);
    };

    std::vector<CraftData> craftingData = std::vector<CraftData>(3);
};

} // namespace game

// Names are listed in the order of the enum values: Weapon is 0 and comes first, Armor is 1. A new
// or renumbered value needs the same change here. The specialisation stands outside namespace game
// because it belongs to a template of namespace engine.
template <> struct engine::EnumNames<game::ItemDataC::EqType> {
    static constexpr std::string_view names[] = {"Weapon", "Armor"};
};
// The same ordering rule applies: value 0 is "Usable" and value 1 is "Equipment".
template <> struct engine::EnumNames<game::CraftingDataC::ItType> {
    static constexpr std::string_view names[] = {"Usable", "Equipment"};
};
