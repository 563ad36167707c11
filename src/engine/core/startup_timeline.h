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
    // Each stage with its own time, the main thread's processor time in it (what a busy machine
    // does not inflate, unlike waits) and the time since the start, in milliseconds.
    std::string table() const;
    void clear();

private:
    StartupTimeline() = default;
    std::atomic<bool> on_ = false;
    Clock::time_point start_;
    struct Mark {
        std::string stage;
        Clock::time_point at;
        double cpuMs = 0.0; // the main thread's processor time so far
    };
    double cpuStart_ = 0.0;
    std::vector<Mark> marks_;
};

inline void markStartupStage(std::string_view stage) {
    StartupTimeline::instance().mark(stage);
}

} // namespace engine
