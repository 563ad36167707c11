/*
 * Carries out platform requests on a desktop: quitting and full screen go through the hooks given
 * at construction, links to a spawned opener program, and the online check to the system's list of
 * interfaces. A link can fail at once or later on a waiter thread; both paths leave it in one
 * mutex-guarded slot, which takeOpenFailure() empties.
 */
#include "engine/services/desktop_platform.h"

#include "engine/core/log.h"

#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace engine {

// Held by shared_ptr, so a waiter thread that outlasts the platform still writes to live memory.
// There is one slot: a newer failure replaces an older one not yet taken.
struct DesktopPlatform::Shared {
    std::mutex mutex;
    std::string failed;
};

DesktopPlatform::DesktopPlatform(Hooks hooks, std::string opener)
    : hooks_(std::move(hooks)), opener_(std::move(opener)), shared_(std::make_shared<Shared>()) {}

DesktopPlatform::~DesktopPlatform() = default;

void DesktopPlatform::quit() {
    if (hooks_.quit) {
        hooks_.quit();
    }
}

bool DesktopPlatform::openUrl(std::string_view url) {
    std::string link(url);
    // posix_spawnp wants mutable, null-terminated strings and a null at the end of the array,
    // hence the copy of the view into link.
    std::vector<char*> argv{opener_.data(), link.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener_.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        log("Open link: no " + opener_ + " to open " + link);
        std::lock_guard lock(shared_->mutex);
        shared_->failed = link;
        return false;
    }
    // The opener's verdict comes later; a waiter thread keeps the frame from stalling on it.
    std::thread([pid, link, shared = shared_] {
        int status = 0;
        // Only a normal exit with code 0 counts as opened; another code or death by a signal
        // records the link.
        if (waitpid(pid, &status, 0) == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            std::lock_guard lock(shared->mutex);
            shared->failed = link;
        }
    }).detach();
    return true;
}

std::string DesktopPlatform::takeOpenFailure() {
    std::lock_guard lock(shared_->mutex);
    std::string failed;
    failed.swap(shared_->failed);
    return failed;
}

bool anyNetworkInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return false;
    }
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        // ifa_addr can be null for an interface without an address, so it is tested before its
        // family is read.
        up = a->ifa_addr &&
             (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6) &&
             (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}

bool DesktopPlatform::online() {
    return anyNetworkInterfaceUp();
}

std::string DesktopPlatform::version() const {
    return PROWL_VERSION;
}

bool DesktopPlatform::fullscreen() const {
    return hooks_.fullscreen && hooks_.fullscreen();
}

void DesktopPlatform::setFullscreen(bool on, int windowWidth, int windowHeight) {
    if (hooks_.setFullscreen) {
        hooks_.setFullscreen(on, windowWidth, windowHeight);
    }
}

} // namespace engine
