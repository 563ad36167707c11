/*
 * Checks what the game keeps between runs, and what it starts from when nothing has been kept. The
 * tests write and read a settings store directly through the key constants, with the game's reset
 * or reward function called in between where one is under test. Most use a new in-memory store
 * each, so no settings pass from one test to the next. The class-wide fields are different: they
 * belong to the process and are shared with any other test in the same program.
 */
#include "engine/settings/memory_settings_store.h"
#include "engine/settings/sqlite_settings_store.h"
#include "game/frontend/connection_guard.h"
#include "game/frontend/gameplay.h"
#include "game/frontend/inapp_script.h"
#include "game/frontend/mainmenu.h"
#include "game/state/adids.h"
#include "game/state/keys.h"
#include "game/state/rewarded_video.h"
#include "game/state/saved_game.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace keys = game::keys;
using engine::MemorySettingsStore;

// Values are looked up by these exact strings, so a changed spelling would no longer find what an
// existing save holds. Mixed capitals such as "watchv" and "Firstdate" are part of the key.
TEST(StoredState, KeysAreSpelledAsStored) {
    const std::pair<std::string_view, const char*> spelled[] = {
        {keys::Quest, "Quest"},
        {keys::FreeModeLock, "FreeModeLock"},
        {keys::YesSkip, "YesSkip"},
        {keys::tutorialAccess, "tutorialAccess"},
        {keys::InappTutorial, "InappTutorial"},
        {keys::PrivacyPolicy, "PrivacyPolicy"},
        {keys::watchv, "watchv"},
        {keys::watchtime, "watchtime"},
        {keys::Firstdate, "Firstdate"},
        {keys::TempPlayerMaxEXP, "TempPlayerMaxEXP"},
        {keys::TempWeaEquip, "TempWeaEquip"},
        {keys::TempQuestSlotSize, "TempQuestSlotSize"},
        {keys::TimedRewardsTime, "TimedRewardsTime"},
    };
    // The constant is a string_view, so this compares the characters and not the pointers.
    for (const auto& [constant, text] : spelled) {
        EXPECT_EQ(constant, text);
    }
    // The index is appended in plain decimal with no separator or padding, so slot 12 of
    // TempItemQty is "TempItemQty12".
    EXPECT_EQ(keys::indexed(keys::TempItem, 0), "TempItem0");
    EXPECT_EQ(keys::indexed(keys::TempItemQty, 12), "TempItemQty12");
    EXPECT_EQ(keys::indexed(keys::TempQuestslot, 7), "TempQuestslot7");
}

TEST(StoredState, AFreshInstallIsAFirstRun) {
    // A brand-new settings file, as on a new device.
    std::string folder = (std::filesystem::temp_directory_path() / "prowl-state-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place with a unique ending, so it needs the string's own
    // writable buffer, and folder then holds the real path.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    {
        // The inner block closes the database before its folder is deleted.
        MemorySettingsStore memory;
        engine::SqliteSettingsStore file(std::filesystem::path(folder) / "settings.db");
        // Both stores must answer alike for keys that were never set: 0 for a number and an empty
        // string for text. The casts give the list a single element type.
        for (engine::SettingsStore* store : {static_cast<engine::SettingsStore*>(&memory),
                                             static_cast<engine::SettingsStore*>(&file)}) {
            EXPECT_EQ(store->getInt(keys::Quest), 0);
            EXPECT_EQ(store->getInt(keys::Tutorial), 0);
            EXPECT_EQ(store->getInt(keys::TotalScore), 0);
            EXPECT_EQ(store->getInt(keys::FreeMode), 0);
            // Asks for the key's presence, since reading it could not tell a missing key from one
            // that holds an empty string.
            EXPECT_FALSE(store->has(keys::FreeModeLock));
            EXPECT_EQ(store->getString(keys::Scene), "");
            EXPECT_EQ(store->getInt(keys::PrivacyPolicy), 0);
        }
    }
    std::filesystem::remove_all(folder);
}

// Holds only if a test that changes these fields in the same process also resets them before it
// ends.
TEST(StoredState, ClassWideFieldsStartAtTheirInitialValues) {
    EXPECT_TRUE(game::mainmenu::BgSound);
    EXPECT_EQ(game::gameplay::count, 0);
    EXPECT_EQ(game::InappScript::count, 0);
    EXPECT_FALSE(game::ConnectionGuardC::new_check);
}

TEST(StoredState, IdentityComesFromTheBuild) {
    EXPECT_EQ(game::Adids::PACKAGE_NAME, PROWL_PACKAGE_NAME);
    EXPECT_EQ(game::Adids::GAME_FULLNAME, PROWL_GAME_FULLNAME);
    EXPECT_EQ(game::Adids::MORE_APPS_URL, PROWL_MORE_APPS_URL);
    EXPECT_FALSE(game::Adids::PACKAGE_NAME.empty());
    // The two literals are joined at compile time, so PROWL_PACKAGE_NAME has to be defined as a
    // quoted string.
    EXPECT_EQ(game::Adids::storePageUrl(), "market://details?id=" PROWL_PACKAGE_NAME);
}

// Sixteen keys go in and seven come out, so the reset both removes old keys and writes new ones.
TEST(StoredState, ResetForgetsEverythingAndWritesTheFirstRunValues) {
    MemorySettingsStore store;
    // A played game: progress, unlocks, consent, a death snapshot and the reward timers.
    store.setInt(keys::Quest, 9);
    store.setInt(keys::FreeMode, 1);
    store.setString(keys::FreeModeLock, "unlocked");
    store.setString(keys::Scene, "MainScene");
    store.setInt(keys::Tutorial, 1);
    store.setString(keys::tutorialAccess, "false");
    store.setInt(keys::PrivacyPolicy, 1);
    store.setInt(keys::TotalScore, 4200);
    store.setInt(keys::plr1, 1);
    store.setInt(keys::car2, 1);
    store.setInt(keys::SavedQuest, 2);
    store.setInt(keys::indexed(keys::TempSkill, 3), 8);
    store.setString(keys::LastRewardTime, "2025-01-01 10:00:00");
    store.setInt(keys::LastReward, 3);
    store.setString(keys::DebugTime, "x");
    store.setString(keys::TimedRewardsTime, "y");

    game::resetSavedGame(store);

    // plr2, MenuTutorial and InappTutorial were not set above, so finding them shows that the
    // reset writes its first-run values and does not merely zero what was there.
    for (std::string_view written : {keys::SavedQuest, keys::Tutorial, keys::plr1, keys::plr2,
                                     keys::TotalScore, keys::MenuTutorial, keys::InappTutorial}) {
        EXPECT_TRUE(store.has(written)) << written;
        EXPECT_EQ(store.getInt(written), 0) << written;
    }
    // Seven is exactly the list just checked, so nothing else survives. This also covers keys not
    // named below, such as car2, tutorialAccess and the indexed TempSkill entry.
    EXPECT_EQ(store.size(), 7u);
    EXPECT_FALSE(store.has(keys::PrivacyPolicy));
    EXPECT_FALSE(store.has(keys::FreeModeLock));
    for (std::string_view timer :
         {keys::LastRewardTime, keys::LastReward, keys::DebugTime, keys::TimedRewardsTime}) {
        EXPECT_FALSE(store.has(timer)) << timer;
    }
    // Quest is gone, not stored as 0; the read falls back to the default, as on a fresh install.
    EXPECT_EQ(store.getInt(keys::Quest), 0);
    EXPECT_EQ(store.getString(keys::Scene), "");
}

// Covers the rule directly on the store, without an advertising service. A waiting skip is used up
// and confirmed; otherwise WatchYes is set, and the two flags are not set together.
TEST(StoredState, ACompletedRewardedVideoConfirmsASkipOrOwesCoins) {
    struct Case {
        const char* name;
        int skipBefore; // -1: absent
        // The values expected after the call. With no Skip key the expected 0 is simply what a
        // missing number reads as.
        int skip, yesSkip, watchYes;
    } cases[] = {
        {"skip waiting", 1, 0, 1, 0},
        {"no skip", 0, 0, 0, 1},
        {"skip never set", -1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySettingsStore store;
        store.setInt(keys::TotalScore, 100);
        // The -1 case leaves the key out altogether, so a missing Skip is shown to behave like a
        // stored 0.
        if (c.skipBefore >= 0) {
            store.setInt(keys::Skip, c.skipBefore);
        }
        game::onRewardedVideoCompleted(store);
        EXPECT_EQ(store.getInt(keys::Skip), c.skip);
        EXPECT_EQ(store.getInt(keys::YesSkip), c.yesSkip);
        EXPECT_EQ(store.getInt(keys::WatchYes), c.watchYes);
        // Coins are credited by the screens, never here.
        EXPECT_EQ(store.getInt(keys::TotalScore), 100);
    }
}

} // namespace
