/*
 * Checks how a run's quest results become a verdict, a JSON summary and file names for evidence.
 * The first test stays in memory, while the second writes into a temporary folder.
 */
#include "app/autoplay/run_report.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

using autoplay::Outcome;
using autoplay::QuestResult;
using autoplay::RunReport;

// Fixed times keep the rate checked further down easy to work out.
QuestResult result(int quest, Outcome outcome, int errors = 0) {
    QuestResult r;
    r.quest = quest;
    r.outcome = outcome;
    r.gameSeconds = 10.0;
    r.wallSeconds = 0.5;
    r.errorLines = errors;
    return r;
}

TEST(RunReport, SucceedsOnlyWhenEveryQuestDid) {
    const struct {
        std::vector<QuestResult> results;
        bool succeeded;
    } cases[] = {
        {{}, false}, // a run that played nothing proves nothing
        {{result(4, Outcome::Success), result(5, Outcome::Success)}, true},
        {{result(4, Outcome::Success), result(5, Outcome::Stuck)}, false},
        {{result(6, Outcome::Failure)}, false},
        {{result(18, Outcome::Played)}, true},
        {{result(18, Outcome::Played, 2)}, false}, // free roam with error lines
    };
    for (const auto& c : cases) {
        RunReport report({});
        for (const auto& r : c.results) {
            report.add(r);
        }
        EXPECT_EQ(report.allSucceeded(), c.succeeded);
    }
}

TEST(RunReport, WritesItsSummaryAndPutsEvidenceBesideIt) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("prowl_report_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    RunReport report(dir / "r.json");
    report.add(result(4, Outcome::Success));
    report.add(result(3, Outcome::Stuck));
    // The name comes from the quest number and the outcome, not from the position in the list.
    EXPECT_EQ(report.artefactPath(report.results()[1], ".log"), dir / "autoplay-quest-3-stuck.log");
    // Asserted, because parsing below needs the file.
    ASSERT_TRUE(report.write(2.0));
    std::ifstream in(dir / "r.json");
    const auto json = nlohmann::json::parse(in);
    EXPECT_EQ(json["quests"][0]["outcome"], "success");
    EXPECT_EQ(json["quests"][1]["outcome"], "stuck");
    EXPECT_FALSE(json["allSucceeded"].get<bool>());
    // Two quests of 10 game seconds over the 2.0 wall seconds passed to write() give 10; the 0.5
    // stored in each result is not used for it.
    EXPECT_DOUBLE_EQ(json["gameSecondsPerWallSecond"].get<double>(), 10.0);
    // A report's folder is made for it; one that cannot be (under a file) is said, not a crash.
    EXPECT_TRUE(RunReport(dir / "made" / "r.json").write(1.0));
    // The temporary stream closes at the end of the statement, leaving a plain file where the next
    // report needs a folder.
    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(RunReport(dir / "file" / "r.json").write(1.0));
    std::filesystem::remove_all(dir);
}

} // namespace
