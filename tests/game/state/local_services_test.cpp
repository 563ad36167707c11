// The desktop's advert and analytics services: a watched video confirms a waiting skip or owes
// coins, and both analytics sinks write one JSON line per event.
#include "engine/core/world.h"
#include "engine/services/advertising.h"
#include "engine/services/analytics.h"
#include "engine/settings/memory_settings_store.h"
#include "game/state/local_services.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace fs = std::filesystem;

// The same call has two outcomes, chosen by the stored Skip flag. The first video finds Skip at 1,
// uses it up and sets YesSkip; the second finds it at 0 and sets WatchYes instead.
TEST(LocalServices, RewardedVideoConfirmsTheSkipOrOwesCoins) {
    engine::MemorySettingsStore store;
    game::LocalAdvertising ads(store);
    store.setInt("Skip", 1);
    ads.showRewardedVideo();
    EXPECT_EQ(store.getInt("YesSkip"), 1);
    EXPECT_EQ(store.getInt("Skip"), 0);
    EXPECT_EQ(store.getInt("WatchYes"), 0);
    ads.showRewardedVideo();
    EXPECT_EQ(store.getInt("WatchYes"), 1);
    EXPECT_EQ(ads.rewardedVideos(), 2);
}

TEST(LocalServices, AnalyticsWriteOneLinePerEventAndAreProvidedWhileTheyLive) {
    const fs::path file =
        fs::temp_directory_path() / ("prowl_analytics_" + std::to_string(::getpid()) + ".jsonl");
    // The lines read below must be the two written by this run.
    fs::remove(file);
    engine::World world;
    engine::MemorySettingsStore store;
    {
        // The inner block ends the life of the services, so the check after it can show that the
        // world no longer offers them.
        game::LocalServices services(world, store, file);
        auto* analytics = world.services().get<engine::Analytics>();
        ASSERT_NE(analytics, nullptr);
        ASSERT_NE(world.services().get<engine::Advertising>(), nullptr);
        analytics->customEvent("Story_Mode_Level", {{"Failed", 3}});
        analytics->logEvent("Level_Failed", "Story_Mode_Level", 3);
    }
    EXPECT_EQ(world.services().get<engine::Analytics>(), nullptr);
    std::ifstream in(file);
    std::string first, second;
    ASSERT_TRUE(std::getline(in, first));
    ASSERT_TRUE(std::getline(in, second));
    // Compared as parsed JSON, so the order of keys and the spacing do not matter.
    EXPECT_EQ(nlohmann::json::parse(first),
              nlohmann::json::parse(
                  R"({"sink":"custom","event":"Story_Mode_Level","parameters":{"Failed":3}})"));
    // The second argument of logEvent becomes the parameter's name and the third its value.
    EXPECT_EQ(
        nlohmann::json::parse(second),
        nlohmann::json::parse(
            R"({"sink":"service","event":"Level_Failed","parameters":{"Story_Mode_Level":3}})"));
    fs::remove(file);
}

// The folder does not exist, so neither event can be written. Two events must still give a single
// log line, not one each.
TEST(LocalServices, AnUnwritableFileDropsEventsWithOneLine) {
    game::JsonLinesAnalytics analytics("/nonexistent-folder/for/prowl/analytics.jsonl");
    engine::LogCapture log;
    analytics.logEvent("Home", "Story_Mode_Level", 1);
    analytics.logEvent("Home", "Story_Mode_Level", 1);
    EXPECT_EQ(log.count("events are dropped"), 1u);
}

TEST(LocalServices, AnalyticsRotateAtOneMegabyteAndKeepTextParameters) {
    const fs::path file =
        fs::temp_directory_path() / ("prowl_rotate_" + std::to_string(::getpid()) + ".jsonl");
    // Created before the clean-up because it is the instance that tells where the rotated file
    // goes.
    game::JsonLinesAnalytics analytics(file);
    fs::remove(file);
    fs::remove(analytics.rotated());
    {
        // The block closes the stream, so the full size is on disk before the event is written.
        std::ofstream fill(file);
        fill << std::string(game::JsonLinesAnalytics::kRotateBytes, 'x');
    }
    analytics.textEvent("Button_Pressed", "buttonName", "Play & \"more\"");
    // The old file moves aside with its size unchanged, which shows that the event went into a new
    // file and not onto the end of the full one.
    EXPECT_EQ(fs::file_size(analytics.rotated()), game::JsonLinesAnalytics::kRotateBytes);
    std::ifstream in(file);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(nlohmann::json::parse(line)["parameters"]["buttonName"], "Play & \"more\"");
    // The new file holds the event and nothing else.
    EXPECT_FALSE(std::getline(in, line));
    fs::remove(file);
    fs::remove(analytics.rotated());
}
