/*
 * Gathers quest results as they end and turns them into a verdict and a JSON summary. Results pile
 * up in one vector in the order added, and both the verdict and the writer read it, so the summary
 * belongs after the last add. An empty report path switches the file off, while the printed lines
 * carry on.
 */
#include "app/autoplay/run_report.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

namespace autoplay {

std::string_view outcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Success:
        return "success";
    case Outcome::Failure:
        return "failure";
    case Outcome::Stuck:
        return "stuck";
    case Outcome::Played:
        return "played";
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // when a new outcome has no name here.
    return "unknown";
}

RunReport::RunReport(std::filesystem::path jsonPath) : jsonPath_(std::move(jsonPath)) {
    if (!jsonPath_.empty() && jsonPath_.has_parent_path()) {
        // Made at the start, so the quests' evidence has somewhere to go; a folder that cannot
        // be made shows when the report is written.
        std::error_code ignored;
        std::filesystem::create_directories(jsonPath_.parent_path(), ignored);
    }
}

void RunReport::add(QuestResult result) {
    std::printf("%s\n", line(result).c_str());
    std::fflush(stdout);
    // Moved only after printing, since the move may leave the strings empty.
    results_.push_back(std::move(result));
}

bool RunReport::allSucceeded() const {
    // Without this, a run that played nothing would pass, as the loop would find no bad result.
    if (results_.empty()) {
        return false;
    }
    for (const auto& r : results_) {
        // Error lines spoil only free roam: a Success with 3 of them still counts as good.
        const bool good =
            r.outcome == Outcome::Success || (r.outcome == Outcome::Played && r.errorLines == 0);
        if (!good) {
            return false;
        }
    }
    return true;
}

std::string RunReport::line(const QuestResult& r) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "autoplay: quest %d %s after %.1f game s, %lld frames, %.2f wall s", r.quest,
                  std::string(outcomeName(r.outcome)).c_str(), r.gameSeconds, r.frames,
                  r.wallSeconds);
    // The reason is appended outside the fixed buffer, so a long one is not cut off.
    std::string out = buffer;
    if (!r.why.empty()) {
        out += " (" + r.why + ")";
    }
    if (r.errorLines > 0) {
        out += ", " + std::to_string(r.errorLines) + " error line(s)";
    }
    // Zero is a real share and is printed; the cast drops the fraction, so 0.876 reads 87%.
    if (r.familyNear >= 0.0) {
        out += ", family near " + std::to_string(static_cast<int>(r.familyNear * 100.0)) + "%";
    }
    return out;
}

std::filesystem::path RunReport::artefactPath(const QuestResult& result,
                                              std::string_view extension) const {
    // Quest 3 ending stuck with ".png" gives autoplay-quest-3-stuck.png: the caller supplies the
    // dot, and a repeat with the same outcome gets the same name.
    const std::string name = "autoplay-quest-" + std::to_string(result.quest) + "-" +
                             std::string(outcomeName(result.outcome)) + std::string(extension);
    return jsonPath_.parent_path() / name;
}

bool RunReport::write(double totalWallSeconds) const {
    if (jsonPath_.empty()) {
        return true;
    }
    nlohmann::json quests = nlohmann::json::array();
    double gameSeconds = 0.0;
    for (const auto& r : results_) {
        gameSeconds += r.gameSeconds;
        nlohmann::json q = {{"quest", r.quest},
                            {"outcome", outcomeName(r.outcome)},
                            {"gameSeconds", r.gameSeconds},
                            {"frames", r.frames},
                            {"wallSeconds", r.wallSeconds},
                            {"recoveries", r.recoveries},
                            {"errorLines", r.errorLines}};
        if (!r.why.empty()) {
            q["why"] = r.why;
        }
        if (r.familyNear >= 0.0) {
            q["familyNear"] = r.familyNear;
        }
        if (!r.screenshot.empty()) {
            q["screenshot"] = r.screenshot;
        }
        if (!r.logFile.empty()) {
            q["log"] = r.logFile;
        }
        quests.push_back(std::move(q));
    }
    const nlohmann::json summary = {
        {"quests", quests},
        {"allSucceeded", allSucceeded()},
        {"gameSeconds", gameSeconds},
        {"wallSeconds", totalWallSeconds},
        {"gameSecondsPerWallSecond",
         totalWallSeconds > 0.0 ? gameSeconds / totalWallSeconds : 0.0}};
    std::ofstream out(jsonPath_);
    out << summary.dump(2) << '\n';
    // A failed open turns the write above into a no-op and leaves the stream failed, so it shows
    // up here too.
    if (!out) {
        std::fprintf(stderr, "autoplay: cannot write the report '%s'\n", jsonPath_.c_str());
        return false;
    }
    return true;
}

} // namespace autoplay
