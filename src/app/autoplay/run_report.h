#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace autoplay {

enum class Outcome { Success, Failure, Stuck, Played };
std::string_view outcomeName(Outcome outcome);

// One quest as the autoplay played it.
struct QuestResult {
    int quest = 0;
    Outcome outcome = Outcome::Stuck;
    std::string why; // how a failure or a stall showed itself
    double gameSeconds = 0.0;
    long long frames = 0;
    double wallSeconds = 0.0;
    int recoveries = 0; // times the cat had to get itself unstuck
    int errorLines = 0;
    // In a quest the family plays in: the share of its frames with the whole family near the
    // cat; below 0 in other quests.
    double familyNear = -1.0;
    std::string screenshot, logFile; // left beside the report for a quest that did not succeed
};

// The run's results: a line per quest on standard output as each ends, and a JSON summary.
class RunReport {
public:
    explicit RunReport(std::filesystem::path jsonPath);

    void add(QuestResult result);
    const std::vector<QuestResult>& results() const { return results_; }
    // True when there is at least one result and every one is a success (or free roam played
    // without an error).
    bool allSucceeded() const;
    // Writes the JSON summary (when a path was given); false, with a message, when it cannot.
    bool write(double totalWallSeconds) const;
    bool hasFile() const { return !jsonPath_.empty(); }
    // Where the files of a quest that did not succeed go: beside the report.
    std::filesystem::path artefactPath(const QuestResult& result, std::string_view extension) const;

    static std::string line(const QuestResult& result);

private:
    std::filesystem::path jsonPath_;
    std::vector<QuestResult> results_;
};

} // namespace autoplay
