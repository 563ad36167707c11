#pragma once

#include <string>
#include <string_view>

namespace engine {

// What the game asks of the application and its screen: quit, open a link, is the device
// online, the version, full screen. Desktop and test implementations stand behind it.
class Platform {
public:
    virtual ~Platform() = default;
    virtual void quit() = 0;
    // Hands the link to whatever the system opens links with; false when nothing could take it
    // (the caller tells the player what to open by hand).
    virtual bool openUrl(std::string_view url) = 0;
    // A link that was handed on but that nothing took in the end, once; empty when none.
    virtual std::string takeOpenFailure() { return {}; }
    // The device can reach a network (mobile data or a local network).
    virtual bool online() = 0;
    virtual std::string version() const = 0;
    virtual bool fullscreen() const = 0;
    // Full screen at the display's resolution, or a window of the given size.
    virtual void setFullscreen(bool on, int windowWidth, int windowHeight) = 0;
};

} // namespace engine
