/*
 * Stores lines in one mutex-guarded list and lets a capture read back the part written since it
 * began. A LogCapture copies nothing at the start: it notes the list's size and later asks for the
 * lines from there on, so it counts on the log not being cleared or trimmed meanwhile.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

Log& Log::instance() {
    static Log log;
    return log;
}

void Log::write(std::string_view line) {
    const std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
    // A long run must not grow without bound; tests capture far fewer lines than this.
    if (lines_.size() > 200000) {
        lines_.erase(lines_.begin(), lines_.begin() + 100000);
    }
    if (echo_) {
        // A string_view need not end in a null, so the length is passed along; holding the lock
        // keeps echoed lines in stored order.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
}

bool Log::contains(std::string_view text) const {
    // Takes no lock itself: count locks the mutex, and a std::mutex must not be locked twice by
    // one thread.
    return count(text) > 0;
}

std::size_t Log::size() const {
    const std::lock_guard lock(mutex_);
    return lines_.size();
}

std::vector<std::string> Log::linesFrom(std::size_t first) const {
    const std::lock_guard lock(mutex_);
    if (first >= lines_.size()) {
        return {};
    }
    return {lines_.begin() + static_cast<std::ptrdiff_t>(first), lines_.end()};
}

void Log::clear() {
    const std::lock_guard lock(mutex_);
    lines_.clear();
}

std::size_t Log::count(std::string_view text) const {
    const std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const auto& l) {
        return l.find(text) != std::string::npos;
    }));
}

LogCapture::LogCapture() : first_(Log::instance().size()), previousEcho_(Log::instance().echo()) {
    Log::instance().setEcho(false);
}

// Nested captures must end in reverse order for the echo setting to come back right.
LogCapture::~LogCapture() {
    Log::instance().setEcho(previousEcho_);
}

std::vector<std::string> LogCapture::lines() const {
    return Log::instance().linesFrom(first_);
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

std::size_t LogCapture::count(std::string_view text) const {
    auto ls = lines();
    return static_cast<std::size_t>(std::count_if(
        ls.begin(), ls.end(), [&](const auto& l) { return l.find(text) != std::string::npos; }));
}

} // namespace engine
