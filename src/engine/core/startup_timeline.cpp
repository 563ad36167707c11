#include "engine/core/startup_timeline.h"

#include <cstdio>

namespace engine {

StartupTimeline& StartupTimeline::instance() {
    static StartupTimeline timeline;
    return timeline;
}

void StartupTimeline::start(Clock::time_point processStart) {
    start_ = processStart;
    marks_.clear();
    on_ = true;
}

bool StartupTimeline::started() const {
    return on_;
}

void StartupTimeline::mark(std::string_view stage) {
    if (on_) {
        marks_.emplace_back(std::string(stage), Clock::now());
    }
}

std::string StartupTimeline::table() const {
    using Ms = std::chrono::duration<double, std::milli>;
    std::string out = "start-up stage                                ms  since start\n";
    Clock::time_point previous = start_;
    char line[160];
    for (const auto& [stage, at] : marks_) {
        std::snprintf(line, sizeof line, "%-40s %7.1f %9.1f\n", stage.c_str(),
                      Ms(at - previous).count(), Ms(at - start_).count());
        out += line;
        previous = at;
    }
    return out;
}

void StartupTimeline::clear() {
    on_ = false;
    marks_.clear();
}

} // namespace engine
