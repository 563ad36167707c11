/*
 * Takes and drops an exclusive flock on a file beside the settings file. The lock belongs to the
 * open descriptor, so fd_ is both its handle and the record of holding it. Closing it releases the
 * lock; the lock file stays on disk.
 */
#include "engine/settings/settings_instance_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

SettingsInstanceLock::Result SettingsInstanceLock::take(const std::filesystem::path& file,
                                                        std::string& error) {
    if (fd_ >= 0) {
        return Result::Taken;
    }
    std::filesystem::path lockPath = file;
    lockPath += "-lock";
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot make " + lockPath.string() + ": " + std::strerror(errno);
        return Result::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept before close(), which may change errno and so blur a held lock with a real failure.
        const int why = errno;
        close(fd);
        if (why == EWOULDBLOCK) {
            return Result::HeldElsewhere;
        }
        error = "cannot lock " + lockPath.string() + ": " + std::strerror(why);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Taken;
}

void SettingsInstanceLock::release() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

} // namespace engine
