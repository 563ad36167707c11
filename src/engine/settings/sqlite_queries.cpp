/*
 * Wraps the SQLite C calls the store repeats, so that callers compare one result code with
 * SQLITE_OK and get values through out parameters. Each query prepares, steps once and finalizes
 * its own statement on every path.
 */
#include "engine/settings/sqlite_queries.h"

#include <sqlite3.h>

namespace engine {

bool isSqliteDamage(int rc, bool schemaStep) {
    // The low byte is the primary code, so extended codes count too: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff is 11, SQLITE_CORRUPT.
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
        return true;
    case SQLITE_ERROR:
        return schemaStep;
    default:
        return false;
    }
}

std::string describeSqliteError(sqlite3* db, int rc) {
    if (db && sqlite3_errcode(db) == rc) {
        return sqlite3_errmsg(db);
    }
    return sqlite3_errstr(rc);
}

int stepOnce(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    // Resetting ends the statement's hold on the database, and clearing drops pointers to bound
    // strings that the caller may soon free.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

int queryInt(sqlite3* db, const char* sql, std::int64_t& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        // Without a row, rc stays SQLITE_DONE and out is untouched, so callers see an empty result
        // as a failure.
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_int64(stmt, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(stmt, 0);
            // Copied before the finalize below, which frees SQLite's text; NULL becomes "".
            out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

int readLayout(sqlite3* db, Layout& layout) {
    int rc = queryInt(db, "PRAGMA application_id", layout.applicationId);
    if (rc == SQLITE_OK) {
        rc = queryInt(db, "PRAGMA user_version", layout.version);
    }
    if (rc == SQLITE_OK) {
        rc = queryInt(db, "SELECT count(*) FROM sqlite_master", layout.objects);
    }
    return rc;
}

std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    constexpr std::size_t kMax = 160;
    // A 500-byte text comes out as 163 bytes: 160 and the dots.
    if (text.size() > kMax) {
        text.resize(kMax);
        text += "...";
    }
    return text;
}

} // namespace engine
