#pragma once

#include <filesystem>

namespace engine {

// The user's data folder for the game: $XDG_DATA_HOME/prowl, else ~/.local/share/prowl. Not
// created here.
std::filesystem::path userDataFolder();

// The user's cache folder for the game, for what can be made again: $XDG_CACHE_HOME/prowl, else
// ~/.cache/prowl. Not created here.
std::filesystem::path userCacheFolder();

// Where F12 screenshots go: a "Prowl" folder in the user's pictures folder (XDG_PICTURES_DIR,
// from the environment or the user-dirs.dirs file of the config folder), else "screenshots" in
// the data folder. Not created here.
std::filesystem::path screenshotFolder();

// Where the settings database lives unless the command line says otherwise: settings.db in the
// user's data folder. The folders are created when the store opens.
std::filesystem::path defaultSettingsPath();

} // namespace engine
