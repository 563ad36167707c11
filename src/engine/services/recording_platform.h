#pragma once

#include "engine/services/platform.h"

#include <string>
#include <vector>

namespace engine {

// The platform of tests: remembers what it was asked, is online until told otherwise.
class RecordingPlatform : public Platform {
public:
    bool isOnline = true;
    bool opens = true; // false: no program takes links
    bool isFullscreen = false;
    int quits = 0;
    std::vector<std::string> opened;

    void quit() override { ++quits; }
    bool openUrl(std::string_view url) override {
        opened.emplace_back(url);
        return opens;
    }
    bool online() override { return isOnline; }
    std::string version() const override { return "0.0.test"; }
    bool fullscreen() const override { return isFullscreen; }
    void setFullscreen(bool on, int, int) override { isFullscreen = on; }
};

} // namespace engine
