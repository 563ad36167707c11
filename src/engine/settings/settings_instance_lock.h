#pragma once

#include <filesystem>
#include <string>

namespace engine {

// One running copy of the game per settings file: an advisory lock on "<file>-lock", held for as
// long as this lives and dropped by the system when the process ends, however it ends.
class SettingsInstanceLock {
public:
    SettingsInstanceLock() = default;
    ~SettingsInstanceLock() { release(); }
    SettingsInstanceLock(const SettingsInstanceLock&) = delete;
    SettingsInstanceLock& operator=(const SettingsInstanceLock&) = delete;

    enum class Result { Taken, HeldElsewhere, Failed };
    // Never waits. On Failed, error says why (the lock file could not be made).
    Result take(const std::filesystem::path& file, std::string& error);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace engine
