#pragma once

#include "engine/settings/settings_instance_lock.h"
#include "engine/settings/settings_map.h"
#include "engine/settings/settings_store.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct SettingsFileProbe;

// The real settings store: one SQLite database file in WAL mode. Everything is loaded into memory
// when the store opens, so reads never touch the disk; writes change memory at once and are
// queued, and commit() writes the queued changes of the frame in one transaction, synced to the
// disk before it returns: a committed frame survives a kill of the process and a power cut.
//
// The player's save is never thrown away:
// - A file that is ours (its application id says so) and fails its check, holds a bad row or
//   has a header that would make it read-only is moved aside as "<name>.damaged-<unix time>"
//   (with its -wal and -shm) as the backup, and every row that can still be read is carried into
//   a new file.
// - Anything else at the path (a folder, a device, an unreadable file, text, another program's
//   database) is left alone: the store runs in memory and says why.
// - A save that can be read but not written (a newer game's, a read-only folder, a full disk, a
//   lock held elsewhere, a second running copy of the game) is played read-only; saving resumes
//   by itself once the cause is gone, except for a newer game's save, which is never written.
// Each of these logs one line and sets savingOff(); nothing throws.
class SqliteSettingsStore final : public SettingsStore {
public:
    // vfs: the name of a registered SQLite VFS to use instead of the default (tests inject faults
    // this way).
    explicit SqliteSettingsStore(std::filesystem::path path, std::string vfs = {});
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
    // True while writes go to the file.
    bool persistent() const { return db_ != nullptr; }
    // Empty while saving works; otherwise why it is off, short enough to show the player.
    const std::string& savingOff() const override { return savingOff_; }
    // Writes waiting for the next commit.
    std::size_t pendingCount() const { return dirty_.size() + (clearAll_ ? 1 : 0); }
    // How often a store that cannot save tries again (at commits); once a second by default.
    void setRetryInterval(std::chrono::milliseconds interval) { retryInterval_ = interval; }

private:
    enum class OpenStatus { Ok, Damaged, Refused, Newer, Unavailable };
    struct OpenResult {
        OpenStatus status;
        std::string reason;
    };

    void open();
    OpenResult openWritable(bool load, const SettingsFileProbe& probe);
    void openReadOnly(const std::string& why, bool retry);
    void recoverDamaged(const std::string& reason, bool keepRowsFromFile);
    void refuse(const std::string& reason);
    void retryWriting();
    int openConnection(int flags, sqlite3** db) const;
    void closeDatabase();
    void markDirty(std::string_view key);
    void markEverythingDirty();
    bool tracksWrites() const { return db_ != nullptr || retry_; }
    int writePending();

    std::filesystem::path path_;
    std::string vfs_;
    SettingsMap values_;
    std::unordered_set<std::string, SettingsMap::KeyHash, std::equal_to<>> dirty_;
    bool clearAll_ = false;
    bool saveFailing_ = false;
    std::string savingOff_;
    bool retry_ = false; // a file that cannot be written now may be later
    std::chrono::milliseconds retryInterval_{1000};
    std::chrono::steady_clock::time_point lastRetry_{};
    SettingsInstanceLock instanceLock_;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

} // namespace engine
