/*
 * Checks which settings keys SaveData writes, in what order and with which values. The fixture
 * fills the player's status, inventory, quests and skills with small distinct numbers and offers a
 * recording store to the world as its SettingsStore. SaveData finds the store there and takes the
 * career quest from the QuestManager linked through questM. In free mode the career quest must
 * stay untouched while the remaining snapshot is still written.
 */
#include "combat_world.h"
#include "engine/core/log.h"
#include "game/combat/player_records.h"
#include "game/combat/status_c.h"
#include "game/quest/quest_manager.h"
#include "game/state/keys.h"

#include <gtest/gtest.h>

using namespace engine;
using combat_test::CombatWorld;
using game::StatusC;

namespace {

// Notes every key in the order it was written.
struct RecordingStore : SettingsStore {
    MemorySettingsStore inner;
    std::vector<std::string> written;
    std::int32_t getInt(std::string_view key) const override { return inner.getInt(key); }
    void setInt(std::string_view key, std::int32_t value) override {
        written.emplace_back(key);
        inner.setInt(key, value);
    }
    const std::string& getString(std::string_view key) const override {
        return inner.getString(key);
    }
    void setString(std::string_view key, std::string_view value) override {
        written.emplace_back(key);
        inner.setString(key, value);
    }
    bool has(std::string_view key) const override { return inner.has(key); }
    const std::vector<std::string>& keys() const override { return inner.keys(); }
    const SettingsValue* find(std::string_view key) const override { return inner.find(key); }
    void remove(std::string_view key) override { inner.remove(key); }
    void removeAll() override { inner.removeAll(); }
    void commit() override {}
};

struct Snapshot : testing::Test, CombatWorld {
    RecordingStore store;
    GameObject& driver = object("GameManager");
    game::QuestManager& quest = driver.addComponent<game::QuestManager>();
    GameObject& cat = object("SnowLeopard", {0, 0, 0}, "Player");
    StatusC& stats = cat.addComponent<StatusC>();

    Snapshot() {
        // The template argument registers the store under its interface type, the one game code
        // asks for. The fixture keeps ownership and the world receives a pointer.
        world.services().provide<SettingsStore>(&store);
        // The manager is switched off because it is needed here only as the holder of questId.
        quest.setEnabled(false);
        stats.questM = quest.handle<game::QuestManager>();
        auto& inventory = cat.addComponent<game::InventoryC>();
        inventory.cash = 70;
        inventory.itemSlot = {3, 4};
        inventory.itemQuantity = {1, 2};
        inventory.equipment = {9};
        auto& quests = cat.addComponent<game::QuestStatC>();
        quests.questProgress = {1};
        quests.questSlot = {2, 3};
        auto& skills = cat.addComponent<game::SkillWindowC>();
        // Four skills are given, but the expected keys stop at TempSkill2: only the first three
        // are saved.
        skills.skill = {1, 2, 3, 4};
        skills.skillListSlot = {5};
        stats.characterName = "SnowLeopard";
        stats.level = 4;
        quest.questId = 6;
    }
};

TEST_F(Snapshot, KeysAreWrittenInOrderAndTheCareerQuestWithThem) {
    LogCapture log;
    stats.SaveData();
    const std::vector<std::string> expected = {
        "PreviousSave",      "Quest",          "TempName",         "TempID",
        "TempPlayerLevel",   "TempPlayerATK",  "TempPlayerDEF",    "TempPlayerMATK",
        "TempPlayerMDEF",    "TempPlayerEXP",  "TempPlayerMaxEXP", "TempPlayerMaxHP",
        "TempPlayerMaxMP",   "TempPlayerSTP",  "TempCash",         "TempItem0",
        "TempItemQty0",      "TempItem1",      "TempItemQty1",     "TempEquipm0",
        "TempWeaEquip",      "TempArmoEquip",  "TempQuestSize",    "TempQuestp0",
        "TempQuestSlotSize", "TempQuestslot0", "TempQuestslot1",   "TempSkill0",
        "TempSkill1",        "TempSkill2",     "TempSkillList0"};
    // Comparing whole lists makes a missing, added, repeated or reordered key fail. The list
    // lengths follow the fixture's data, such as two item slots and one piece of equipment, so
    // changing that data changes the expected keys.
    EXPECT_EQ(store.written, expected);
    EXPECT_EQ(store.getInt("Quest"), 6);
    EXPECT_EQ(store.getInt("TempPlayerLevel"), 4);
    EXPECT_EQ(store.getInt("TempItemQty1"), 2);
    EXPECT_EQ(store.getString("TempName"), "SnowLeopard");
    EXPECT_TRUE(log.contains("Saved"));
}

TEST_F(Snapshot, FreeModeLeavesTheCareerPositionAlone) {
    store.setInt(game::keys::FreeMode, 1);
    store.setInt(game::keys::Quest, 3);
    quest.questId = 18;
    // The two preparing writes were recorded as well, so the list is emptied before the save under
    // test.
    store.written.clear();
    stats.SaveData();
    EXPECT_EQ(store.getInt("Quest"), 3);
    // The value alone would not reveal a write that stored the same 3 again, so the absence of any
    // write is checked too.
    EXPECT_EQ(std::count(store.written.begin(), store.written.end(), "Quest"), 0);
    EXPECT_EQ(store.written.front(), "PreviousSave");
    EXPECT_EQ(store.getInt("TempPlayerLevel"), 4);
}

} // namespace
