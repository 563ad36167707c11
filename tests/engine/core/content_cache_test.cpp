#include "engine/core/content_cache.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using engine::ContentCache;

TEST(ContentCacheTest, FindsByKeyAndTypeOnly) {
    ContentCache cache;
    cache.put<int>("a", std::make_shared<const int>(7), 4);
    ASSERT_NE(cache.find<int>("a"), nullptr);
    EXPECT_EQ(*cache.find<int>("a"), 7);
    EXPECT_EQ(cache.find<int>("b"), nullptr);
    // The same key under another type is not what the asker wants.
    EXPECT_EQ(cache.find<float>("a"), nullptr);
    cache.put<int>("a", std::make_shared<const int>(8), 4);
    EXPECT_EQ(*cache.find<int>("a"), 8);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.bytes(), 4u);
}

TEST(ContentCacheTest, KeepsWithinItsBytesDroppingTheLeastRecentlyUsed) {
    ContentCache cache(100);
    cache.put<int>("old", std::make_shared<const int>(1), 40);
    cache.put<int>("used", std::make_shared<const int>(2), 40);
    cache.find<int>("old"); // now "used" is the least recently used
    cache.put<int>("new", std::make_shared<const int>(3), 40);
    EXPECT_NE(cache.find<int>("old"), nullptr);
    EXPECT_EQ(cache.find<int>("used"), nullptr);
    EXPECT_NE(cache.find<int>("new"), nullptr);
    EXPECT_LE(cache.bytes(), cache.maxBytes());
}

// Entries age in replacing loads: a level stays across the loading screen between two of its
// loads, and goes once no load has asked for it for kKeptLoads loads.
TEST(ContentCacheTest, EntriesNoLoadAsksForAgeOut) {
    struct Case {
        int loadsWithoutIt;
        bool kept;
    };
    for (const Case c : {Case{1, true}, Case{2, true}, Case{3, false}, Case{5, false}}) {
        ContentCache cache;
        cache.sceneLoading();
        auto value = std::make_shared<const std::string>("heights");
        cache.put<std::string>("terrain", value, 8);
        for (int i = 0; i < c.loadsWithoutIt; ++i) {
            cache.sceneLoading();
        }
        EXPECT_EQ(cache.find<std::string>("terrain") != nullptr, c.kept) << c.loadsWithoutIt;
        // Whoever still holds a dropped value keeps it whole.
        EXPECT_EQ(*value, "heights");
    }
    // Asking for it in a load renews it.
    ContentCache cache;
    cache.put<int>("level", std::make_shared<const int>(1), 4);
    for (int i = 0; i < 10; ++i) {
        cache.sceneLoading();
        ASSERT_NE(cache.find<int>("level"), nullptr) << i;
    }
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
}

} // namespace
