// A save that can be read but not written is played read-only, the player is told saving is off,
// and saving resumes by itself once the cause is gone; a second running copy of the game is told
// the first is running instead of both writing.
#include "engine/core/log.h"
#include "engine/settings/sqlite_settings_store.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::SqliteSettingsStore;
using namespace std::chrono_literals;

void writeQuest(const fs::path& path, int quest) {
    SqliteSettingsStore store(path);
    store.setInt("Quest", quest);
}

// Each way of blocking the writes: set up, then lifted.
struct Blocker {
    const char* name;
    const char* reason; // what the player is told
};

TEST(SqliteStoreReadOnly, PlaysTheSaveAndResumesSavingWhenTheCauseIsGone) {
    settings_test::TempFolder folder;
    const auto path = folder / "settings.db";
    const Blocker blockers[] = {{"another copy", "already running"},
                                {"no room for the lock beside it", "cannot make"}};
    for (const Blocker& blocker : blockers) {
        SCOPED_TRACE(blocker.name);
        writeQuest(path, 3);
        auto first = std::make_unique<SqliteSettingsStore>(path);
        const auto lockPath = fs::path(path.string() + "-lock");
        if (blocker.reason == std::string("cannot make")) {
            first.reset();
            fs::remove(lockPath);
            fs::create_directory(lockPath);
        }

        engine::LogCapture capture;
        SqliteSettingsStore store(path);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.lines()[0].find(path.string()), std::string::npos) << capture.lines()[0];
        EXPECT_NE(capture.lines()[0].find(blocker.reason), std::string::npos) << capture.lines()[0];
        EXPECT_FALSE(store.persistent());
        EXPECT_NE(store.savingOff().find(blocker.reason), std::string::npos) << store.savingOff();
        EXPECT_EQ(store.getInt("Quest"), 3);

        store.setInt("Quest", 4);
        store.setString("Blocked by", blocker.name);
        store.setRetryInterval(0ms);
        store.commit();
        EXPECT_FALSE(store.persistent());
        EXPECT_EQ(store.pendingCount(), 2u);

        first.reset();
        fs::remove_all(lockPath);
        store.commit();
        EXPECT_TRUE(store.persistent());
        EXPECT_TRUE(store.savingOff().empty()) << store.savingOff();
        EXPECT_EQ(store.pendingCount(), 0u);
        EXPECT_EQ(capture.count("works again"), 1u);
        SqliteSettingsStore reopened(path);
        EXPECT_EQ(reopened.getInt("Quest"), 4);
        EXPECT_EQ(reopened.getString("Blocked by"), blocker.name);
    }
}

TEST(SqliteStoreReadOnly, ANewerGamesSaveIsNeverWritten) {
    settings_test::TempFolder folder;
    const auto path = folder / "settings.db";
    writeQuest(path, 6);
    {
        SqliteSettingsStore store(path);
        store.setInt("Tutorial", 1);
    }
    // Pretend a later version wrote it.
    {
        SqliteSettingsStore older(path);
        ASSERT_TRUE(older.persistent());
    }
    const std::string bytes = settings_test::readFile(path);
    std::string newer = bytes;
    newer[63] = 2; // user_version 2
    settings_test::writeFile(path, newer);

    SqliteSettingsStore store(path);
    store.setRetryInterval(0ms);
    EXPECT_NE(store.savingOff().find("newer version"), std::string::npos) << store.savingOff();
    EXPECT_EQ(store.getInt("Quest"), 6);
    store.setInt("Quest", 7);
    store.commit();
    store.commit();
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(settings_test::readFile(path), newer);
}

// Several copies started at once on a file that does not exist yet: one makes it and saves, each
// other is told a copy is already running, and none fails on the other's journal switch.
TEST(SqliteStoreReadOnly, CopiesStartedTogetherLetOneSave) {
    settings_test::TempFolder folder;
    const auto path = folder / "settings.db";
    constexpr int kCopies = 4;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t pids[kCopies];
    for (int i = 0; i < kCopies; ++i) {
        pids[i] = fork();
        if (pids[i] == 0) {
            close(go[1]);
            char c;
            if (read(go[0], &c, 1) != 0) {
                _exit(9);
            }
            engine::Log::instance().setEcho(false);
            engine::LogCapture capture;
            SqliteSettingsStore store(path);
            store.setInt("copy" + std::to_string(i), 1);
            store.commit();
            // Stay a while, as a running game does, so the others see this one running.
            usleep(300000);
            if (capture.count("write-ahead") != 0) {
                _exit(8);
            }
            if (store.persistent()) {
                _exit(0);
            }
            _exit(store.savingOff().find("already running") != std::string::npos ? 1 : 7);
        }
    }
    close(go[0]);
    close(go[1]); // all start now
    int saving = 0, toldRunning = 0;
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        ASSERT_TRUE(code == 0 || code == 1) << "copy ended with " << code;
        (code == 0 ? saving : toldRunning)++;
    }
    EXPECT_EQ(saving, 1);
    EXPECT_EQ(toldRunning, kCopies - 1);
    SqliteSettingsStore store(path);
    EXPECT_EQ(store.keys().size(), 1u);
}

TEST(SqliteStoreReadOnly, AFailingCommitTurnsTheNoticeOnUntilItWorks) {
    settings_test::TempFolder folder;
    const auto path = folder / "settings.db";
    SqliteSettingsStore store(path);
    store.setInt("Quest", 1);
    store.commit();
    EXPECT_TRUE(store.savingOff().empty());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::LogCapture capture;
    store.setInt("Quest", 2);
    store.commit();
    EXPECT_NE(store.savingOff().find("locked"), std::string::npos) << store.savingOff();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.commit();
    EXPECT_TRUE(store.savingOff().empty()) << store.savingOff();
}

} // namespace
