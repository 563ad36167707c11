#pragma once

#include "engine/services/platform.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// The platform on a desktop. Links go to xdg-open as an argument vector (never through a
// shell); when it is missing or fails, the link waits in openFailure() for a notice to show.
// Online means a network interface other than loopback is up; nothing is sent.
class DesktopPlatform : public Platform {
public:
    struct Hooks {
        std::function<void()> quit;
        std::function<bool()> fullscreen;
        std::function<void(bool, int, int)> setFullscreen;
    };
    explicit DesktopPlatform(Hooks hooks, std::string opener = "xdg-open");
    ~DesktopPlatform() override;

    void quit() override;
    bool openUrl(std::string_view url) override;
    bool online() override;
    std::string version() const override;
    bool fullscreen() const override;
    void setFullscreen(bool on, int windowWidth, int windowHeight) override;

    std::string takeOpenFailure() override;

private:
    struct Shared;
    Hooks hooks_;
    std::string opener_;
    std::shared_ptr<Shared> shared_;
};

// True when some interface other than loopback is up and running with an address.
bool anyNetworkInterfaceUp();

} // namespace engine
