/*
 * Collects marks of wall time and thread processor time, and turns them into per-stage differences
 * only when the table is printed. start drops earlier marks and switches recording on; until then,
 * and after clear, mark does nothing.
 */
#include "engine/core/startup_timeline.h"

#include <cstdio>
#include <ctime>

namespace engine {

namespace {

double threadCpuMs() {
    // Counts the calling thread alone, so differences make sense only between marks made on the
    // same thread.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

} // namespace

StartupTimeline& StartupTimeline::instance() {
    static StartupTimeline timeline;
    return timeline;
}

void StartupTimeline::start(Clock::time_point processStart) {
    start_ = processStart;
    cpuStart_ = 0.0; // the thread's time is counted from its own start, before main
    marks_.clear();
    on_ = true;
}

bool StartupTimeline::started() const {
    return on_;
}

void StartupTimeline::mark(std::string_view stage) {
    if (on_) {
        marks_.push_back({std::string(stage), Clock::now(), threadCpuMs()});
    }
}

std::string StartupTimeline::table() const {
    using Ms = std::chrono::duration<double, std::milli>;
    std::string out = "start-up stage                                ms   cpu ms  since start\n";
    // Each row is measured from the one before: marks 30 and 50 ms after the start show stages of
    // 30 and 20 ms.
    Clock::time_point previous = start_;
    double previousCpu = cpuStart_;
    char line[160];
    for (const Mark& m : marks_) {
        std::snprintf(line, sizeof line, "%-40s %7.1f %8.1f %9.1f\n", m.stage.c_str(),
                      Ms(m.at - previous).count(), m.cpuMs - previousCpu,
                      Ms(m.at - start_).count());
        out += line;
        previous = m.at;
        previousCpu = m.cpuMs;
    }
    return out;
}

void StartupTimeline::clear() {
    on_ = false;
    marks_.clear();
}

} // namespace engine
