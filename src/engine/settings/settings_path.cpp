#include "engine/settings/settings_path.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace engine {

namespace {

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    // No HOME (started by a service manager, say): ask the user database.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir) {
        return found->pw_dir;
    }
    return {};
}

// $<variable>/prowl, else <home>/<fallback>/prowl.
std::filesystem::path xdgFolder(const char* variable, const std::filesystem::path& fallback) {
    // Relative values of XDG variables are invalid by the XDG rules and are ignored.
    if (const char* xdg = std::getenv(variable); xdg && *xdg) {
        std::filesystem::path base(xdg);
        if (base.is_absolute()) {
            return base / "prowl";
        }
    }
    std::filesystem::path home = homeFolder();
    if (home.empty()) {
        return "prowl";
    }
    return home / fallback / "prowl";
}

// XDG_PICTURES_DIR as user-dirs.dirs writes it: XDG_PICTURES_DIR="$HOME/Pictures" (only
// "$HOME/" or an absolute path are allowed there).
std::filesystem::path picturesFromUserDirs(const std::filesystem::path& home) {
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && xdg[0] == '/') {
        config = xdg;
    } else if (!home.empty()) {
        config = home / ".config";
    } else {
        return {};
    }
    std::ifstream in(config / "user-dirs.dirs");
    const std::string key = "XDG_PICTURES_DIR=\"";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) != 0) {
            continue;
        }
        const auto end = line.find('"', key.size());
        if (end == std::string::npos) {
            return {};
        }
        std::string value = line.substr(key.size(), end - key.size());
        if (value.rfind("$HOME/", 0) == 0 && !home.empty()) {
            return home / value.substr(6);
        }
        return value.rfind('/', 0) == 0 ? std::filesystem::path(value) : std::filesystem::path();
    }
    return {};
}

} // namespace

std::filesystem::path screenshotFolder() {
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "Prowl";
    }
    const std::filesystem::path pictures = picturesFromUserDirs(homeFolder());
    // A home without the folder (no desktop) keeps shots with the game's data instead.
    std::error_code ec;
    if (!pictures.empty() && std::filesystem::is_directory(pictures, ec)) {
        return pictures / "Prowl";
    }
    return userDataFolder() / "screenshots";
}

std::filesystem::path userDataFolder() {
    return xdgFolder("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
}

std::filesystem::path userCacheFolder() {
    return xdgFolder("XDG_CACHE_HOME", ".cache");
}

std::filesystem::path defaultSettingsPath() {
    return userDataFolder() / "settings.db";
}

} // namespace engine
