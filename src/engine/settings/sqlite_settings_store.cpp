#include "engine/settings/sqlite_settings_store.h"

#include "engine/core/log.h"

#include <ctime>
#include <limits>
#include <sqlite3.h>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Marks our own files so that some other program's database at the same path is never mistaken
// for settings ("Prow").
constexpr int kApplicationId = 0x50726F77;
constexpr int kFormatVersion = 1;
constexpr int kBusyTimeoutMs = 100;

constexpr const char* kCreateSchema = "CREATE TABLE settings("
                                      " key TEXT PRIMARY KEY NOT NULL,"
                                      " int_value INTEGER,"
                                      " text_value TEXT,"
                                      " CHECK ((int_value IS NULL) <> (text_value IS NULL))"
                                      ") WITHOUT ROWID;"
                                      "PRAGMA application_id = 1349676919;"
                                      "PRAGMA user_version = 1;";
static_assert(kApplicationId == 1349676919);

// Errors that say the file itself is bad, as opposed to the disk, a lock or memory.
bool isDamage(int rc, bool schemaStep) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
        return true;
    case SQLITE_ERROR:
        // "no such table/column" while reading our own layout.
        return schemaStep;
    default:
        return false;
    }
}

std::string describe(sqlite3* db, int rc) {
    if (db && sqlite3_errcode(db) == rc) {
        return sqlite3_errmsg(db);
    }
    return sqlite3_errstr(rc);
}

int stepOnce(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

// The first column of the first row of a one-value query (a pragma, a count).
int queryInt(sqlite3* db, const char* sql, std::int64_t& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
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
            out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

fs::path withSuffix(const fs::path& path, const std::string& suffix) {
    fs::path out = path;
    out += suffix;
    return out;
}

// SQLite's integrity report runs over several lines and may list many pages; a log line is one
// line of readable length.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    constexpr std::size_t kMax = 160;
    if (text.size() > kMax) {
        text.resize(kMax);
        text += "...";
    }
    return text;
}

bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

} // namespace

SqliteSettingsStore::SqliteSettingsStore(fs::path path) : path_(std::move(path)) {
    OpenResult result = openDatabase();
    if (result.status == OpenStatus::Ok) {
        return;
    }
    values_.clear();
    if (result.status == OpenStatus::Damaged) {
        recoverDamaged(result.reason, true);
        return;
    }
    log("settings: cannot use " + path_.string() + " (" + result.reason +
        "); settings will not be saved this run");
}

SqliteSettingsStore::~SqliteSettingsStore() {
    commit();
    closeDatabase();
}

SqliteSettingsStore::OpenResult SqliteSettingsStore::openDatabase() {
    std::error_code ec;
    const fs::path folder = path_.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            return {OpenStatus::Unavailable,
                    "cannot create folder " + folder.string() + ": " + ec.message()};
        }
    }
    const bool existed = pathExists(path_);

    auto fail = [&](int rc, bool schemaStep, const std::string& what) -> OpenResult {
        std::string reason = what + ": " + describe(db_, rc);
        closeDatabase();
        return {isDamage(rc, schemaStep) ? OpenStatus::Damaged : OpenStatus::Unavailable, reason};
    };

    int rc =
        sqlite3_open_v2(path_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = "cannot open: " + describe(db_, rc);
        closeDatabase();
        // An existing file we cannot open is as good as damaged; a missing one is the disk's fault.
        return {existed && (rc & 0xff) == SQLITE_CANTOPEN ? OpenStatus::Damaged
                                                          : OpenStatus::Unavailable,
                reason};
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Everything up to the layout check only reads, so a file that turns out not to be ours is
    // moved aside exactly as it was found.
    std::string check;
    rc = queryText(db_, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) {
        return fail(rc, false, "cannot read");
    }
    if (check != "ok") {
        closeDatabase();
        return {OpenStatus::Damaged, "integrity check: " + oneLine(check)};
    }
    std::int64_t appId = 0, version = 0, objects = 0;
    auto readLayout = [&] {
        int r = queryInt(db_, "PRAGMA application_id", appId);
        if (r == SQLITE_OK) {
            r = queryInt(db_, "PRAGMA user_version", version);
        }
        if (r == SQLITE_OK) {
            r = queryInt(db_, "SELECT count(*) FROM sqlite_master", objects);
        }
        return r;
    };
    auto layoutProblem = [&]() -> std::string {
        if (appId != kApplicationId) {
            return "not a settings database";
        }
        if (version != kFormatVersion) {
            return "unknown settings format " + std::to_string(version);
        }
        return {};
    };
    if ((rc = readLayout()) != SQLITE_OK) {
        return fail(rc, false, "cannot read layout");
    }
    bool fresh = appId == 0 && version == 0 && objects == 0;
    if (!fresh) {
        if (std::string problem = layoutProblem(); !problem.empty()) {
            closeDatabase();
            return {OpenStatus::Damaged, problem};
        }
    }

    std::string mode;
    rc = queryText(db_, "PRAGMA journal_mode = WAL", mode);
    if (rc != SQLITE_OK) {
        return fail(rc, false, "cannot switch to write-ahead journal");
    }
    if (mode != "wal") {
        closeDatabase();
        return {OpenStatus::Unavailable, "write-ahead journal unavailable (mode " + mode + ")"};
    }
    // In WAL mode NORMAL keeps every committed transaction across a crash of the process; only a
    // power cut can drop the last few, and never corrupts the file.
    rc = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc, false, "cannot configure");
    }

    if (fresh) {
        // Look again under the write lock, so two processes starting together cannot both create
        // the layout.
        rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            rc = readLayout();
        }
        if (rc == SQLITE_OK && appId == 0 && version == 0 && objects == 0) {
            rc = sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) {
            rc = readLayout();
        }
        if (rc != SQLITE_OK) {
            return fail(rc, false, "cannot create layout");
        }
        if (std::string problem = layoutProblem(); !problem.empty()) {
            closeDatabase();
            return {OpenStatus::Damaged, problem};
        }
    }

    struct Prepared {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    const Prepared statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_,
         "INSERT OR REPLACE INTO settings(key, int_value, text_value) VALUES(?1, ?2, ?3)"},
        {&delete_, "DELETE FROM settings WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM settings"},
    };
    for (const auto& p : statements) {
        rc = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.stmt, nullptr);
        if (rc != SQLITE_OK) {
            return fail(rc, true, "unexpected layout");
        }
    }
    return loadValues();
}

SqliteSettingsStore::OpenResult SqliteSettingsStore::loadValues() {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, int_value, text_value FROM settings", -1, &stmt,
                                nullptr);
    std::string invalid;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) {
            break;
        }
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) {
            invalid = "a key that is not text";
            break;
        }
        std::string_view key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                             static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        if (sqlite3_column_type(stmt, 1) == SQLITE_INTEGER) {
            std::int64_t v = sqlite3_column_int64(stmt, 1);
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max()) {
                invalid = "an integer out of range under \"" + std::string(key) + "\"";
                break;
            }
            values_.setInt(key, static_cast<std::int32_t>(v));
        } else if (sqlite3_column_type(stmt, 2) == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            values_.setString(key, std::string_view(text, static_cast<std::size_t>(
                                                              sqlite3_column_bytes(stmt, 2))));
        } else {
            invalid = "a value of unknown type under \"" + std::string(key) + "\"";
            break;
        }
    }
    const std::string error = rc == SQLITE_DONE || !invalid.empty() ? "" : describe(db_, rc);
    sqlite3_finalize(stmt);
    if (!invalid.empty()) {
        closeDatabase();
        return {OpenStatus::Damaged, "holds " + invalid};
    }
    if (rc != SQLITE_DONE) {
        closeDatabase();
        return {isDamage(rc, true) ? OpenStatus::Damaged : OpenStatus::Unavailable,
                "cannot read values: " + error};
    }
    return {OpenStatus::Ok, {}};
}

void SqliteSettingsStore::closeDatabase() {
    for (sqlite3_stmt** stmt : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

void SqliteSettingsStore::recoverDamaged(const std::string& reason, bool atStart) {
    closeDatabase();
    const std::string stamp =
        ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    fs::path aside = withSuffix(path_, stamp);
    for (int n = 2; pathExists(aside); ++n) {
        aside = withSuffix(path_, stamp + "." + std::to_string(n));
    }
    const std::string head = "settings: " + path_.string() + " is damaged (" + reason + ")";
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) {
        log(head + " and could not be moved aside (" + ec.message() +
            "); settings will not be saved this run");
        return;
    }
    // The journal files belong to the damaged file; left behind, SQLite would try to apply them
    // to the new one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path companion = withSuffix(path_, suffix);
        if (pathExists(companion)) {
            fs::rename(companion, withSuffix(aside, suffix), ec);
            if (ec) {
                fs::remove(companion, ec);
            }
        }
    }
    OpenResult fresh = openDatabase();
    if (fresh.status != OpenStatus::Ok) {
        log(head + "; moved it to " + aside.string() + ", but a new file could not be made (" +
            fresh.reason + "); settings will not be saved this run");
        return;
    }
    log(head + "; moved it to " + aside.string() +
        (atStart ? " and started with empty settings" : " and saved the current settings anew"));
}

void SqliteSettingsStore::markDirty(std::string_view key) {
    if (db_ && dirty_.find(key) == dirty_.end()) {
        dirty_.emplace(key);
    }
}

void SqliteSettingsStore::setInt(std::string_view key, std::int32_t value) {
    if (values_.setInt(key, value)) {
        markDirty(key);
    }
}

void SqliteSettingsStore::setString(std::string_view key, std::string_view value) {
    if (values_.setString(key, value)) {
        markDirty(key);
    }
}

void SqliteSettingsStore::remove(std::string_view key) {
    if (values_.remove(key)) {
        markDirty(key);
    }
}

void SqliteSettingsStore::removeAll() {
    // Pending removals mean the file still holds keys that memory no longer does.
    if (values_.clear() || !dirty_.empty()) {
        dirty_.clear();
        clearAll_ = db_ != nullptr;
    }
}

int SqliteSettingsStore::writePending() {
    int rc = stepOnce(begin_);
    if (rc != SQLITE_OK) {
        return rc;
    }
    if (clearAll_) {
        rc = stepOnce(deleteAll_);
    }
    for (auto it = dirty_.begin(); rc == SQLITE_OK && it != dirty_.end(); ++it) {
        const std::string& key = *it;
        const SettingsMap::Value* value = values_.find(key);
        sqlite3_stmt* stmt = value ? upsert_ : delete_;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            if (const auto* i = std::get_if<std::int32_t>(value)) {
                sqlite3_bind_int(stmt, 2, *i);
                sqlite3_bind_null(stmt, 3);
            } else {
                const auto& text = std::get<std::string>(*value);
                sqlite3_bind_null(stmt, 2);
                sqlite3_bind_text(stmt, 3, text.data(), static_cast<int>(text.size()),
                                  SQLITE_STATIC);
            }
        }
        rc = stepOnce(stmt);
    }
    if (rc == SQLITE_OK) {
        rc = stepOnce(commit_);
    }
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) {
        stepOnce(rollback_);
    }
    return rc;
}

void SqliteSettingsStore::commit() {
    if (!clearAll_ && dirty_.empty()) {
        return;
    }
    if (!db_) {
        dirty_.clear();
        clearAll_ = false;
        return;
    }
    const int rc = writePending();
    if (rc == SQLITE_OK) {
        dirty_.clear();
        clearAll_ = false;
        if (saveFailing_) {
            log("settings: saving to " + path_.string() + " works again");
            saveFailing_ = false;
        }
        return;
    }
    if (isDamage(rc, false)) {
        // The file went bad under us: start a new one holding everything memory has.
        recoverDamaged(sqlite3_errstr(rc), false);
        dirty_.clear();
        clearAll_ = false;
        if (db_) {
            for (const auto& [key, value] : values_.values()) {
                dirty_.insert(key);
            }
            if (writePending() == SQLITE_OK) {
                dirty_.clear();
            }
        }
        return;
    }
    // A full disk or a lock held elsewhere may pass; keep the queue and retry next frame.
    if (!saveFailing_) {
        log("settings: could not save to " + path_.string() + " (" + sqlite3_errstr(rc) +
            "); retrying every frame");
        saveFailing_ = true;
    }
}

} // namespace engine
