#include "app/options.h"

#include <gtest/gtest.h>

namespace {

TEST(Options, AutoplayQuestRanges) {
    const struct {
        std::vector<std::string> args;
        int first, last; // -1: refused
    } cases[] = {
        {{"--autoplay", "--quests", "4"}, 4, 4},
        {{"--autoplay", "--quests", "2-7"}, 2, 7},
        {{"--autoplay", "--quests", "0-18"}, 0, 18},
        {{"--autoplay", "--quests", "7-2"}, -1, -1},
        {{"--autoplay", "--quests", "19"}, -1, -1},
        {{"--autoplay", "--quests", "-3"}, -1, -1},
        {{"--autoplay", "--quests", "a-b"}, -1, -1},
        {{"--autoplay", "--quests"}, -1, -1},
        {{"--quests", "4"}, -1, -1}, // only with --autoplay
        {{"--report", "r.json"}, -1, -1},
    };
    for (const auto& c : cases) {
        const auto parsed = app::parseOptions(c.args);
        if (c.first < 0) {
            EXPECT_FALSE(parsed.error.empty()) << c.args.back();
            continue;
        }
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        EXPECT_EQ(parsed.options.firstQuest, c.first);
        EXPECT_EQ(parsed.options.lastQuest, c.last);
    }
}

} // namespace
