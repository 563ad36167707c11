#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The platform's debug log: plain text lines. Every line is kept (tests read them back) and, unless
// echo is off, also written to standard error.
class Log {
public:
    static Log& instance();

    // Safe from any thread: loading workers report too.
    void write(std::string_view line);
    std::size_t size() const;
    // The lines from `first` on.
    std::vector<std::string> linesFrom(std::size_t first) const;
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;
    void clear();
    void setEcho(bool echo) { echo_ = echo; }
    bool echo() const { return echo_; }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::atomic<bool> echo_ = true;
};

inline void log(std::string_view line) {
    Log::instance().write(line);
}

// Collects the lines written while it lives and keeps them off standard error; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;

private:
    std::size_t first_;
    bool previousEcho_;
};

} // namespace engine
