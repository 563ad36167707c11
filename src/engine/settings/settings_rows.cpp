/*
 * Loads the settings table into memory in one pass and words what had to be left out. Each row
 * goes through takeRow, which either stores it in the map or returns a description for the dropped
 * list. A bad row thus costs only itself, while an SQLite error ends the pass and keeps the rows
 * stored before it.
 */
#include "engine/settings/settings_rows.h"

#include <limits>
#include <sqlite3.h>

namespace engine {

namespace {

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // The length is asked after the text, so it counts the UTF-8 bytes just fetched, and a NUL
    // inside the text does not cut it short.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

// Empty when the row is good and stored; otherwise what is wrong with it.
std::string takeRow(sqlite3_stmt* stmt, SettingsMap& values) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
        return "a key that is not text";
    }
    const std::string key = columnText(stmt, 0);
    // Both types are asked before either value is fetched, since fetching can convert a column and
    // leave its type undefined.
    const int intType = sqlite3_column_type(stmt, 1);
    const int textType = sqlite3_column_type(stmt, 2);
    if (intType == SQLITE_INTEGER && textType == SQLITE_NULL) {
        // Read as 64 bits first: 3000000000 is above 2147483647 and gets dropped, where a bare
        // cast would store -1294967296.
        const std::int64_t v = sqlite3_column_int64(stmt, 1);
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max()) {
            return "an integer out of range under \"" + key + "\"";
        }
        values.setInt(key, static_cast<std::int32_t>(v));
        return {};
    }
    if (intType == SQLITE_NULL && textType == SQLITE_TEXT) {
        values.setString(key, columnText(stmt, 2));
        return {};
    }
    if (intType == SQLITE_NULL && textType == SQLITE_NULL) {
        return "no value under \"" + key + "\"";
    }
    return "a value of the wrong type under \"" + key + "\"";
}

} // namespace

SettingsRows readSettingsRows(sqlite3* db) {
    SettingsRows rows;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, int_value, text_value FROM settings", -1, &stmt,
                                nullptr);
    // A failed prepare skips the loop with its error still in rc.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            if (std::string problem = takeRow(stmt, rows.values); !problem.empty()) {
                rows.dropped.push_back(std::move(problem));
            }
        }
    }
    if (rc != SQLITE_DONE) {
        rows.errorCode = rc;
        rows.error = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    return rows;
}

std::string describeDropped(const std::vector<std::string>& dropped) {
    std::string out = std::to_string(dropped.size()) + " unreadable setting" +
                      (dropped.size() == 1 ? "" : "s") + " dropped: ";
    constexpr std::size_t kListed = 3;
    // Five problems print as the count 5, the first three, then "...".
    for (std::size_t i = 0; i < dropped.size() && i < kListed; ++i) {
        out += (i ? ", " : "") + dropped[i];
    }
    if (dropped.size() > kListed) {
        out += ", ...";
    }
    return out;
}

} // namespace engine
