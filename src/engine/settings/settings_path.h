#pragma once

#include <filesystem>

namespace engine {

// Where the settings database lives unless the command line says otherwise:
// $XDG_DATA_HOME/prowl/settings.db, else ~/.local/share/prowl/settings.db. The folders are
// created when the store opens, not here.
std::filesystem::path defaultSettingsPath();

} // namespace engine
