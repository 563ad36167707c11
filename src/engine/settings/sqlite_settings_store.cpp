/*
 * Keeps all settings in memory and mirrors changes to an SQLite file. Setters change values_ and
 * queue the key in dirty_, or set clearAll_ for a full wipe; commit() then writes the queue in one
 * transaction. Opening probes the file, takes the instance lock and checks the contents before
 * anything is written, and ends with a writable database, a read-only copy in memory, a refusal,
 * or a damaged file moved aside and replaced. A null db_ means nothing can be saved now, and
 * retry_ says whether commit() should keep trying to open it.
 */
#include "engine/settings/sqlite_settings_store.h"

#include "engine/core/log.h"
#include "engine/settings/settings_clean_mark.h"
#include "engine/settings/settings_file_probe.h"
#include "engine/settings/settings_rows.h"
#include "engine/settings/sqlite_queries.h"

#include <ctime>
#include <sqlite3.h>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Must equal the user_version in kCreateSchema: openWritable compares the two right after creating
// a file and would refuse its own work if they differed.
constexpr int kFormatVersion = 1;
// Opening may wait for another process creating the file or switching it to the write-ahead
// journal; a frame's commit waits far less, and retries next frame.
constexpr int kOpenBusyTimeoutMs = 3000;
constexpr int kFrameBusyTimeoutMs = 100;

constexpr const char* kCreateSchema = "CREATE TABLE settings("
                                      " key TEXT PRIMARY KEY NOT NULL,"
                                      " int_value INTEGER,"
                                      " text_value TEXT,"
                                      " CHECK ((int_value IS NULL) <> (text_value IS NULL))"
                                      ") WITHOUT ROWID;"
                                      "PRAGMA application_id = 1349676919;"
                                      "PRAGMA user_version = 1;";
// The id stands as digits inside the SQL text above; this stops the build if the constant changes
// alone.
static_assert(kSettingsApplicationId == 1349676919);

fs::path withSuffix(const fs::path& path, const std::string& suffix) {
    fs::path out = path;
    // += appends to the file name itself, where / would start a new component: settings.db becomes
    // settings.db-wal.
    out += suffix;
    return out;
}

bool pathExists(const fs::path& path) {
    std::error_code ec;
    // Looks at the link, not its target, so a dangling symlink counts as existing and its name as
    // taken. A failed query counts as absent.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::string settingsCount(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " setting" : " settings");
}

} // namespace

SqliteSettingsStore::SqliteSettingsStore(fs::path path, std::string vfs)
    : path_(std::move(path)), vfs_(std::move(vfs)) {
    // A failed open still leaves a usable store: reads and writes go on in memory, and savingOff_
    // holds the reason.
    open();
}

SqliteSettingsStore::~SqliteSettingsStore() {
    commit();
    // Taken after the last commit and before closeDatabase(), which nulls db_. Changes still
    // pending mean the last write failed, so no clean mark is recorded.
    const bool clean = db_ != nullptr && pendingCount() == 0;
    closeDatabase();
    // Closing folded the journal into the file; its size and time now say it is as we left it.
    if (clean) {
        recordCleanClose(path_);
    }
}

int SqliteSettingsStore::openConnection(int flags, sqlite3** db) const {
    // SQLite can hand back a connection even when opening fails, so callers close *db whatever the
    // result.
    const int rc = sqlite3_open_v2(path_.c_str(), db, flags | SQLITE_OPEN_NOMUTEX,
                                   vfs_.empty() ? nullptr : vfs_.c_str());
    if (*db != nullptr) {
        // Until the file has passed its checks, closing must leave it exactly as it was found.
        sqlite3_db_config(*db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(*db, kOpenBusyTimeoutMs);
    }
    return rc;
}

void SqliteSettingsStore::open() {
    std::error_code ec;
    const fs::path folder = path_.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            refuse("cannot create the folder " + folder.string() + ": " + ec.message());
            return;
        }
    }
    // The probe comes before SQLite touches the path, so a refused file is not even opened as a
    // database.
    const SettingsFileProbe probe = probeSettingsFile(path_);
    if (probe.kind == SettingsFileProbe::Kind::Refused) {
        refuse(probe.reason);
        return;
    }
    const bool ours = probe.applicationId == kSettingsApplicationId;
    // Decided before the lock is taken: a newer file is only read in this run, so it does not
    // matter who else holds it.
    if (ours && probe.userVersion > kFormatVersion) {
        openReadOnly("it was saved by a newer version of the game", false);
        return;
    }
    std::string lockError;
    // The lock must be held before any step that writes or moves the file; otherwise recovery
    // could rename a database another running copy is using.
    switch (instanceLock_.take(path_, lockError)) {
    case SettingsInstanceLock::Result::Taken:
        break;
    case SettingsInstanceLock::Result::HeldElsewhere:
        openReadOnly("another copy of the game is already running with it", true);
        return;
    case SettingsInstanceLock::Result::Failed:
        openReadOnly(lockError, true);
        return;
    }
    // The rows can still be read, so recovery copies them into a new file. This applies only when
    // the probe found our id; another program's file is not moved for it.
    if (ours && probe.writeLocked) {
        recoverDamaged("its header lets it be read but never written", true);
        return;
    }
    if (!probe.writable) {
        openReadOnly("the file is read-only", true);
        return;
    }
    const OpenResult result = openWritable(true, probe);
    switch (result.status) {
    case OpenStatus::Ok:
        return;
    case OpenStatus::Damaged:
        recoverDamaged(result.reason, true);
        return;
    case OpenStatus::Refused:
        refuse(result.reason);
        return;
    case OpenStatus::Newer:
        openReadOnly(result.reason, false);
        return;
    case OpenStatus::Unavailable:
        openReadOnly(result.reason, true);
        return;
    }
}

// Opens, checks and if need be creates the database. db_ stays open only on Ok; every other status
// returns with it closed and leaves the response to the caller. With load false, values_ is left
// alone, because memory already holds what should be saved.
SqliteSettingsStore::OpenResult SqliteSettingsStore::openWritable(bool load,
                                                                  const SettingsFileProbe& probe) {
    // A file that does not say it is ours is only ever damaged if SQLite reads our id in it.
    bool ours = probe.applicationId == kSettingsApplicationId;
    // Turns an SQLite code into a status. The reason is built before closeDatabase(), since the
    // message belongs to the connection. ours is captured by reference, so damage found before our
    // id has been seen gives Refused for an SQLite file, and damage found after it gives Damaged,
    // which lets the caller move the file.
    auto fail = [&](int rc, bool schemaStep, const std::string& what) -> OpenResult {
        std::string reason = what + ": " + describeSqliteError(db_, rc);
        closeDatabase();
        if (!isSqliteDamage(rc, schemaStep)) {
            return {OpenStatus::Unavailable, reason};
        }
        if (!ours && probe.kind == SettingsFileProbe::Kind::SqliteFile) {
            return {OpenStatus::Refused,
                    "it does not read as a settings database (" + reason + ")"};
        }
        return {OpenStatus::Damaged, reason};
    };

    int rc = openConnection(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &db_);
    if (rc != SQLITE_OK) {
        return fail(rc, false, "cannot open");
    }
    // SQLite may fall back to read-only access and still report success, so the result has to be
    // asked for.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        closeDatabase();
        return {OpenStatus::Unavailable, "it opens read-only"};
    }
    // Everything up to the layout check only reads, so a file that turns out not to be ours is
    // left exactly as it was found.
    Layout layout;
    if ((rc = readLayout(db_, layout)) != SQLITE_OK) {
        return fail(rc, false, "cannot read");
    }
    if (!layout.fresh()) {
        if (layout.applicationId != kSettingsApplicationId) {
            closeDatabase();
            return {OpenStatus::Refused, "it is another program's database"};
        }
        ours = true;
        if (layout.version > kFormatVersion) {
            closeDatabase();
            return {OpenStatus::Newer, "it was saved by a newer version of the game"};
        }
        // Newer versions have left already, so this catches numbers below the current one, such as
        // our id with version 0.
        if (layout.version != kFormatVersion) {
            closeDatabase();
            return {OpenStatus::Damaged,
                    "unknown settings format " + std::to_string(layout.version)};
        }
    }
    // The quick check misses rows out of order; the full one runs whenever the file is not as the
    // store left it.
    const bool asLeft = load && closedCleanlyAsIs(path_);
    std::string check;
    rc = queryText(db_, asLeft ? "PRAGMA quick_check" : "PRAGMA integrity_check", check);
    if (rc != SQLITE_OK) {
        return fail(rc, false, "cannot check");
    }
    // A sound database gives the single row "ok"; otherwise the first row describes a problem.
    if (check != "ok") {
        closeDatabase();
        return {OpenStatus::Damaged, "integrity check: " + oneLine(check)};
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
    // FULL syncs the journal at every commit, so a committed frame outlives a power cut too;
    // frames that write settings are few, so the cost is small.
    rc = sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc, false, "cannot configure");
    }

    if (layout.fresh()) {
        // Look again under the write lock, so two processes starting together cannot both create
        // the layout.
        rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // If another process created the layout while this one waited for the lock, the second
        // look is no longer fresh, creation is skipped and COMMIT ends an empty transaction. On an
        // error, closing the connection in fail() rolls back whatever was begun.
        if (rc == SQLITE_OK) {
            rc = readLayout(db_, layout);
        }
        if (rc == SQLITE_OK && layout.fresh()) {
            rc = sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) {
            rc = readLayout(db_, layout);
        }
        if (rc != SQLITE_OK) {
            return fail(rc, false, "cannot create layout");
        }
        // Checked whoever created the layout, since the winner of that race may have been a
        // different program.
        if (layout.applicationId != kSettingsApplicationId || layout.version != kFormatVersion) {
            closeDatabase();
            return {OpenStatus::Refused, "another program made a database here"};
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
    // Preparing resolves table and column names, so a file with our id but without the expected
    // table fails here; schemaStep true makes that count as damage.
    for (const auto& p : statements) {
        rc = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.stmt, nullptr);
        if (rc != SQLITE_OK) {
            return fail(rc, true, "unexpected layout");
        }
    }
    if (load) {
        SettingsRows rows = readSettingsRows(db_);
        if (rows.errorCode != 0) {
            return fail(rows.errorCode, true, "cannot read values");
        }
        // One bad row sends the whole file to recovery, which reads it again and carries the good
        // rows over. values_ is replaced only when every row was good.
        if (!rows.dropped.empty()) {
            closeDatabase();
            return {OpenStatus::Damaged, describeDropped(rows.dropped)};
        }
        values_ = std::move(rows.values);
    }
    // The file has passed, so closing may now fold the journal into it, and waits for locks drop
    // from 3000 ms to 100 ms.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(db_, kFrameBusyTimeoutMs);
    // From here the file may change, so the old mark no longer holds; the destructor records a new
    // one after a clean close.
    forgetCleanClose(path_);
    return {OpenStatus::Ok, {}};
}

// Gives up on the file for the whole run: with db_ null and retry_ false, commit() discards queued
// changes instead of trying again.
void SqliteSettingsStore::refuse(const std::string& reason) {
    closeDatabase();
    values_.clear();
    retry_ = false;
    savingOff_ = "Saving is off: " + path_.string() + " cannot be used";
    log("settings: cannot use " + path_.string() + " (" + reason +
        "); left it as it is; settings will not be saved this run");
}

// Loads what the file holds, then closes it again, so no connection stays open and db_ remains
// null. Changes made during play live in memory; with retry true they stay queued until commit()
// gets the file open.
void SqliteSettingsStore::openReadOnly(const std::string& why, bool retry) {
    closeDatabase();
    values_.clear();
    retry_ = retry;
    // Counts as an attempt, so the first retry waits a full interval.
    lastRetry_ = std::chrono::steady_clock::now();
    savingOff_ = "Saving is off: " + why;
    std::string held = "nothing to play with";
    sqlite3* db = nullptr;
    if (pathExists(path_) && openConnection(SQLITE_OPEN_READONLY, &db) == SQLITE_OK) {
        Layout layout;
        // Only a file with our id is read. A newer format goes through the same query, and if its
        // table differs, values_ receives whatever could be read, possibly nothing.
        if (readLayout(db, layout) == SQLITE_OK && layout.applicationId == kSettingsApplicationId) {
            SettingsRows rows = readSettingsRows(db);
            values_ = std::move(rows.values);
            held = "playing with the " + settingsCount(values_.size()) + " it holds";
        }
    }
    sqlite3_close_v2(db);
    log("settings: saving to " + path_.string() + " is off (" + why + "); " + held +
        (retry ? "; saving resumes by itself when it can" : "; the file is left as it is"));
}

void SqliteSettingsStore::closeDatabase() {
    // Statements go first, because sqlite3_close_v2 keeps a connection alive until its last
    // statement is finalized. Finalizing null does nothing and the pointers are nulled, so calling
    // this twice in a row, as fail() and then refuse() do, is harmless.
    for (sqlite3_stmt** stmt : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// Moves the bad file aside and starts a new one. At opening, keepRowsFromFile is true and memory
// is filled from the file; during play it is false, because memory is newer than the file and is
// what gets saved.
void SqliteSettingsStore::recoverDamaged(const std::string& reason, bool keepRowsFromFile) {
    closeDatabase();
    const std::string head = "settings: " + path_.string() + " is damaged (" + reason + ")";
    SettingsRows rows;
    if (keepRowsFromFile) {
        // Read what can be read before the file moves; a read-only connection changes nothing.
        sqlite3* db = nullptr;
        if (openConnection(SQLITE_OPEN_READONLY, &db) == SQLITE_OK) {
            rows = readSettingsRows(db);
        }
        sqlite3_close_v2(db);
        // Only the map is moved out; rows.dropped and rows.error are still needed for the closing
        // log line.
        values_ = std::move(rows.values);
    }

    const std::string stamp =
        ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    fs::path aside = withSuffix(path_, stamp);
    // A rename would silently replace an existing file, so a second recovery within the same
    // second takes a further suffix: .damaged-1000, then .damaged-1000.2.
    for (int n = 2; pathExists(aside); ++n) {
        aside = withSuffix(path_, stamp + "." + std::to_string(n));
    }
    std::error_code ec;
    fs::rename(path_, aside, ec);
    // Without the move no new file can take the path, so the store goes on in memory only, with
    // db_ null and no retry.
    if (ec) {
        retry_ = false;
        savingOff_ = "Saving is off: " + path_.string() + " is damaged";
        log(head + " and could not be moved aside (" + ec.message() + "); playing with the " +
            settingsCount(values_.size()) + " read from it; settings will not be saved this run");
        return;
    }
    forgetCleanClose(path_);
    // The journal files belong to the damaged file; left behind, SQLite would try to apply them
    // to the new one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path companion = withSuffix(path_, suffix);
        if (pathExists(companion)) {
            // The suffix goes after the new name, giving settings.db.damaged-1000-wal, which is
            // where SQLite looks for the journal of the moved file.
            fs::rename(companion, withSuffix(aside, suffix), ec);
            if (ec) {
                fs::remove(companion, ec);
            }
        }
    }
    const OpenResult fresh = openWritable(false, SettingsFileProbe{});
    if (fresh.status != OpenStatus::Ok) {
        // Only a passing cause is retried. Everything is marked dirty even so, because the file a
        // later retry creates starts empty and needs all of memory, not just the latest changes.
        retry_ = fresh.status == OpenStatus::Unavailable;
        savingOff_ = "Saving is off: a new settings file could not be made";
        log(head + "; moved it to " + aside.string() + ", but a new file could not be made (" +
            fresh.reason + "); settings will not be saved " +
            (retry_ ? "until it can be" : "this run"));
        markEverythingDirty();
        return;
    }
    markEverythingDirty();
    // Written at once rather than at the next frame. If this fails, the queue is kept and the next
    // commit() tries again.
    const int rc = writePending();
    if (rc == SQLITE_OK) {
        dirty_.clear();
        clearAll_ = false;
    }
    std::string outcome = keepRowsFromFile ? "kept " + settingsCount(values_.size())
                                           : "saved the current settings anew";
    if (!rows.dropped.empty()) {
        outcome += "; " + describeDropped(rows.dropped);
    }
    if (!rows.error.empty()) {
        outcome += "; the rest could not be read (" + oneLine(rows.error) + ")";
    }
    log(head + "; moved it to " + aside.string() + " and " + outcome);
}

void SqliteSettingsStore::retryWriting() {
    const auto now = std::chrono::steady_clock::now();
    // commit() comes here every frame while the file is closed, so the interval keeps the lock and
    // probe from running each time.
    if (now - lastRetry_ < retryInterval_) {
        return;
    }
    lastRetry_ = now;
    std::string lockError;
    if (instanceLock_.take(path_, lockError) != SettingsInstanceLock::Result::Taken) {
        return;
    }
    const SettingsFileProbe probe = probeSettingsFile(path_);
    if (probe.kind == SettingsFileProbe::Kind::Refused || probe.writeLocked || !probe.writable) {
        return;
    }
    // load is false, so memory is not replaced by the file. Once this succeeds, commit() goes on
    // to write the queued changes over what the file holds.
    const OpenResult result = openWritable(false, probe);
    if (result.status != OpenStatus::Ok) {
        // Anything but a passing cause stays as it was found, and is not asked again.
        retry_ = result.status == OpenStatus::Unavailable;
        return;
    }
    retry_ = false;
    savingOff_.clear();
    log("settings: saving to " + path_.string() + " works again");
}

void SqliteSettingsStore::markDirty(std::string_view key) {
    // The queue holds keys, not values: writePending looks the value up when it runs, so ten
    // changes to one key in a frame cost one write of the last value. Looking first avoids
    // building a string for a key already queued.
    if (tracksWrites() && dirty_.find(key) == dirty_.end()) {
        dirty_.emplace(key);
    }
}

void SqliteSettingsStore::markEverythingDirty() {
    // Wiping the table first also removes rows that memory does not have, so the file ends up
    // equal to memory.
    clearAll_ = true;
    for (const auto& entry : values_.values()) {
        dirty_.insert(entry.first);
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
        // The key is queued although memory no longer has it; writePending takes a queued key
        // without a value as a delete.
        markDirty(key);
    }
}

void SqliteSettingsStore::removeAll() {
    // Pending removals mean the file still holds keys that memory no longer does.
    if (values_.clear() || !dirty_.empty()) {
        // The wipe covers every queued key. Keys set later in the same frame are queued again and
        // written after it.
        dirty_.clear();
        clearAll_ = tracksWrites();
    }
}

// Writes the whole queue in one transaction, so a frame's changes reach the file together or not
// at all. db_ must be open. The queue is left as it is, and callers clear it only on SQLITE_OK, so
// a failed write can be repeated in full.
int SqliteSettingsStore::writePending() {
    int rc = stepOnce(begin_);
    if (rc != SQLITE_OK) {
        return rc;
    }
    // The wipe has to come before the upserts, or it would delete the rows they had just written.
    if (clearAll_) {
        rc = stepOnce(deleteAll_);
    }
    for (auto it = dirty_.begin(); rc == SQLITE_OK && it != dirty_.end(); ++it) {
        const std::string& key = *it;
        const SettingsMap::Value* value = values_.find(key);
        sqlite3_stmt* stmt = value ? upsert_ : delete_;
        // SQLITE_STATIC makes no copy: the key lives in dirty_ and the text in values_, both
        // unchanged until stepOnce has run the statement and cleared its bindings.
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            // The other column is set to NULL explicitly, as the table's CHECK demands; replacing
            // the whole row also lets a key change from integer to string.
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
    // Some errors, such as a full disk, can make SQLite roll back by itself, and autocommit is
    // then on again. After the others the transaction is still open and would make the next BEGIN
    // fail. rc keeps the first error either way.
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db_)) {
        stepOnce(rollback_);
    }
    return rc;
}

void SqliteSettingsStore::commit() {
    // Tried before the queue is looked at, so saving can resume even in a frame that changed
    // nothing.
    if (!db_ && retry_) {
        retryWriting();
    }
    if (!clearAll_ && dirty_.empty()) {
        return;
    }
    if (!db_) {
        // With no retry to come, the queue could not be written in this run and would only grow,
        // so it is dropped; otherwise it waits for the file to open.
        if (!retry_) {
            dirty_.clear();
            clearAll_ = false;
        }
        return;
    }
    const int rc = writePending();
    if (rc == SQLITE_OK) {
        dirty_.clear();
        clearAll_ = false;
        // The flag makes a run of failing frames log once when it starts and once when it ends.
        if (saveFailing_) {
            log("settings: saving to " + path_.string() + " works again");
            saveFailing_ = false;
            savingOff_.clear();
        }
        return;
    }
    // schemaStep is false here, so a plain SQLITE_ERROR is retried like a lock and does not get
    // the file replaced.
    if (isSqliteDamage(rc, false)) {
        // The file went bad under us: start a new one holding everything memory has.
        recoverDamaged(sqlite3_errstr(rc), false);
        return;
    }
    // A full disk or a lock held elsewhere may pass; keep the queue and retry next frame.
    if (!saveFailing_) {
        log("settings: could not save to " + path_.string() + " (" + sqlite3_errstr(rc) +
            "); retrying every frame");
        saveFailing_ = true;
        savingOff_ = std::string("Saving is off: ") + sqlite3_errstr(rc);
    }
}

} // namespace engine
