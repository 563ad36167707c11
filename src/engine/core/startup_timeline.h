#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Marks along the way from the program's start to its first screen that takes input, kept only
// once started (the executable's --timing) and printed as a table of stages. Unstarted, a mark
// costs one atomic load. Main thread only, apart from the start.
class StartupTimeline {
public:
    using Clock = std::chrono::steady_clock;

    static StartupTimeline& instance();

    // From now on marks are kept, timed from `processStart`.
    void start(Clock::time_point processStart);
    bool started() const;
    // The stage that ends now (its time is since the previous mark, or the start).
    void mark(std::string_view stage);
    // Each stage with its own time and the time since the start, in milliseconds.
    std::string table() const;
    void clear();

private:
    StartupTimeline() = default;
    std::atomic<bool> on_ = false;
    Clock::time_point start_;
    std::vector<std::pair<std::string, Clock::time_point>> marks_;
};

inline void markStartupStage(std::string_view stage) {
    StartupTimeline::instance().mark(stage);
}

} // namespace engine
