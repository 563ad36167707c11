#pragma once

#include "engine/settings/settings_map.h"
#include "engine/settings/settings_store.h"

#include <filesystem>
#include <string>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The real settings store: one SQLite database file in WAL mode. Everything is loaded into memory
// when the store opens, so reads never touch the disk; writes change memory at once and are
// queued, and commit() writes the queued changes of the frame in one transaction. A committed
// frame survives a kill of the process; a crash mid-commit leaves the previous frame intact.
//
// A file that is not a settings database, or is corrupt, is moved aside as
// "<name>.damaged-<unix time>" (with its -wal and -shm) and the store starts empty. When no file
// can be used at all the store keeps working in memory for this run. Either way one log line
// says what happened; nothing throws.
class SqliteSettingsStore final : public SettingsStore {
public:
    explicit SqliteSettingsStore(std::filesystem::path path);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    std::int32_t getInt(std::string_view key) const override { return values_.getInt(key); }
    void setInt(std::string_view key, std::int32_t value) override;
    const std::string& getString(std::string_view key) const override {
        return values_.getString(key);
    }
    void setString(std::string_view key, std::string_view value) override;
    bool has(std::string_view key) const override { return values_.has(key); }
    const std::vector<std::string>& keys() const override { return values_.sortedKeys(); }
    const SettingsValue* find(std::string_view key) const override { return values_.find(key); }
    void remove(std::string_view key) override;
    void removeAll() override;
    void commit() override;

    const std::filesystem::path& path() const { return path_; }
    // False when no database file could be used: values then last only for this run.
    bool persistent() const { return db_ != nullptr; }
    // Writes waiting for the next commit.
    std::size_t pendingCount() const { return dirty_.size() + (clearAll_ ? 1 : 0); }

private:
    enum class OpenStatus { Ok, Damaged, Unavailable };
    struct OpenResult {
        OpenStatus status;
        std::string reason;
    };

    OpenResult openDatabase();
    OpenResult loadValues();
    void closeDatabase();
    void recoverDamaged(const std::string& reason, bool atStart);
    void markDirty(std::string_view key);
    int writePending();

    std::filesystem::path path_;
    SettingsMap values_;
    std::unordered_set<std::string, SettingsMap::KeyHash, std::equal_to<>> dirty_;
    bool clearAll_ = false;
    bool saveFailing_ = false;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

} // namespace engine
