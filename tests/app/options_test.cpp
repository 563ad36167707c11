/*
 * Runs the command line parser on tables of argument lists, each row parsed on its own. A refusal
 * shows as a non-empty error, an accepted line as an empty one. The tables cover the quest range
 * of an autoplay run, the flags that cannot go with a replay, and the limits of a whole number
 * given to --set.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace {

// A single number gives a range of one quest, so 4 is first and last alike. 18 is accepted as an
// end and 19 is refused, as is a range that runs backwards.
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
        // A refused row is judged by its error alone; the options are not looked at.
        if (c.first < 0) {
            EXPECT_FALSE(parsed.error.empty()) << c.args.back();
            continue;
        }
        // Stops the test here, since the options of a refused line would say nothing about the
        // range.
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        EXPECT_EQ(parsed.options.firstQuest, c.first);
        EXPECT_EQ(parsed.options.lastQuest, c.last);
    }
}

// A replay takes its seed, scene, settings and frame times from the recording: flags that would
// set them are refused by name rather than quietly ignored.
TEST(Options, RecordAndReplay) {
    const struct {
        std::vector<std::string> args;
        std::string error; // empty: accepted
    } cases[] = {
        {{"--record", "s.prowlrec", "--scene", "MainScene"}, ""},
        {{"--replay", "s.prowlrec", "--headless", "--frames", "60"}, ""},
        {{"--record"}, "--record needs a file path"},
        {{"--replay"}, "--replay needs a recording file"},
        {{"--replay", "s.prowlrec", "--seed", "3"}, "leave out --seed"},
        {{"--replay", "s.prowlrec", "--scene", "Sandbox"}, "leave out --scene"},
        {{"--replay", "s.prowlrec", "--set", "Quest=4"}, "leave out --set"},
        {{"--replay", "s.prowlrec", "--frame-time", "0.02"}, "leave out --frame-time"},
        {{"--replay", "s.prowlrec", "--settings", "x.db"}, "leave out --settings"},
        {{"--replay", "s.prowlrec", "--record", "t.prowlrec"}, "leave out --record"},
        {{"--replay", "s.prowlrec", "--autoplay"}, "leave out --autoplay"},
    };
    for (const auto& c : cases) {
        const auto parsed = app::parseOptions(c.args);
        if (c.error.empty()) {
            EXPECT_TRUE(parsed.error.empty()) << parsed.error;
        } else {
            // The table holds just a part of the message, so the wording round it may change.
            EXPECT_NE(parsed.error.find(c.error), std::string::npos)
                << c.args.back() << ": " << parsed.error;
        }
    }
    // The table looks at errors only, so the stored paths are checked here.
    EXPECT_EQ(app::parseOptions({"--replay", "s.prowlrec"}).options.replay, "s.prowlrec");
    EXPECT_EQ(app::parseOptions({"--record", "r.prowlrec"}).options.record, "r.prowlrec");
}

// A whole number an int cannot hold is refused rather than stored as text that reads as 0; other
// text is kept as text.
TEST(Options, SetValues) {
    // The int limits pass and the numbers one beyond them fail. Leading zeros do not hide a number
    // that is too large, while 12abc, a lone minus and an empty value are not whole numbers and
    // pass as text.
    const struct {
        const char* arg;
        bool accepted;
    } cases[] = {
        {"Quest=4", true},
        {"Quest=-2147483648", true},
        {"Quest=2147483647", true},
        {"Scene=MainScene", true},
        {"Name=12abc", true},
        {"Name=-", true},
        {"Quest=", true},
        {"Quest=999999999999", false},
        {"Quest=2147483648", false},
        {"Quest=-2147483649", false},
        {"Quest=00000000000000000000009999999999", false},
    };
    for (const auto& c : cases) {
        const auto parsed = app::parseOptions({"--set", c.arg});
        if (c.accepted) {
            EXPECT_TRUE(parsed.error.empty()) << c.arg << ": " << parsed.error;
        } else {
            EXPECT_NE(parsed.error.find("whole number"), std::string::npos) << c.arg;
            // The message has to quote the argument as it was given, name included.
            EXPECT_NE(parsed.error.find(c.arg), std::string::npos) << parsed.error;
        }
    }
}

} // namespace
