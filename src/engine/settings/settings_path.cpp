#include "engine/settings/settings_path.h"

#include <cstdlib>
#include <pwd.h>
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

} // namespace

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
