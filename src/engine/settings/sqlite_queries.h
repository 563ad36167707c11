#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Small SQLite helpers for the settings store: one-value queries, its layout, and errors told
// apart and made readable.

// Errors that say the file itself is bad, as opposed to the disk, a lock or memory. With
// schemaStep, "no such table/column" while reading our own layout counts too.
bool isSqliteDamage(int rc, bool schemaStep);
// The connection's own message when it is about rc, else SQLite's text for the code.
std::string describeSqliteError(sqlite3* db, int rc);
// Runs a prepared statement to its first row or end and resets it; SQLITE_OK when it ran.
int stepOnce(sqlite3_stmt* stmt);
// The first column of the first row of a one-value query (a pragma, a count).
int queryInt(sqlite3* db, const char* sql, std::int64_t& out);
int queryText(sqlite3* db, const char* sql, std::string& out);

// What a database says it is: whose (application id), which format (user version), and how many
// tables and indexes it has.
struct Layout {
    std::int64_t applicationId = 0, version = 0, objects = 0;
    // A database nobody has made anything in yet.
    bool fresh() const { return applicationId == 0 && version == 0 && objects == 0; }
};
int readLayout(sqlite3* db, Layout& layout);

// SQLite's integrity report runs over several lines and may list many pages; a log line is one
// line of readable length.
std::string oneLine(std::string text);

} // namespace engine
