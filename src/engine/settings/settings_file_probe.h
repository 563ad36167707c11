#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// Our settings files carry this SQLite application id ("Prow"), so that another program's
// database at the same path is never mistaken for settings, nor moved aside as ours.
constexpr std::int32_t kSettingsApplicationId = 0x50726F77;

// What lies at a settings path, judged from the file system and the first bytes alone, before
// SQLite is asked to open it.
struct SettingsFileProbe {
    enum class Kind {
        Missing,    // nothing there yet: a first start
        Empty,      // a file of no bytes: a first start too
        Refused,    // not ours to touch (a folder, a device, unreadable, not SQLite, foreign)
        SqliteFile, // an SQLite database; applicationId says whose (0: undecided until opened)
    };
    Kind kind = Kind::Missing;
    std::string reason;   // why a Refused file is refused
    bool writable = true; // the file itself may be written (the folder may still refuse)
    std::int32_t applicationId = 0;
    std::int32_t userVersion = 0;
    // The header asks for a newer file format than SQLite writes, so SQLite would open the file
    // read-only and every save would fail.
    bool writeLocked = false;
};

SettingsFileProbe probeSettingsFile(const std::filesystem::path& path);

} // namespace engine
