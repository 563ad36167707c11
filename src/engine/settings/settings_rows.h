#pragma once

#include "engine/settings/settings_map.h"

#include <string>
#include <vector>

struct sqlite3;

namespace engine {

// The settings table of an open database read row by row: every valid row lands in values; a row
// that is not (a key that is not text, an integer an int cannot hold, no value or a value of
// another type) is left out and described in dropped. error is set when reading stopped before
// the end (a damaged page, say); what was read until then is kept.
struct SettingsRows {
    SettingsMap values;
    std::vector<std::string> dropped;
    std::string error;
    int errorCode = 0; // SQLite's code for error; 0 when the table was read to its end
};

SettingsRows readSettingsRows(sqlite3* db);

// "3 unreadable settings dropped: a NULL value under "Quest", ..." kept to one short line.
std::string describeDropped(const std::vector<std::string>& dropped);

} // namespace engine
