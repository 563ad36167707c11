// The SQLite store across processes: what one process commits another reads, and a writer killed
// in the middle of its writes leaves a file that opens with every frame it had finished.
#include "engine/core/log.h"
#include "engine/settings/sqlite_settings_store.h"
#include "temp_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::SqliteSettingsStore;

// Runs body in a child process and returns its exit status (-1 when it did not exit normally).
// The child never returns into the test framework.
template <class Body> int inChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        engine::Log::instance().setEcho(false);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SqliteStoreAcrossProcesses, ReadsWhatAnotherProcessCommitted) {
    settings_test::TempFolder folder;
    const auto path = folder / "settings.db";
    {
        SqliteSettingsStore store(path);
        store.setString("FreeModeLock", "unlocked");
        store.setInt("TotalScore", 100);
    }
    const int status = inChild([&] {
        SqliteSettingsStore store(path);
        if (store.getInt("TotalScore") != 100) {
            return 2;
        }
        store.setInt("Quest", 7);
        store.setString("Scene", "CutScene");
        store.remove("FreeModeLock");
        store.setInt("TotalScore", 250);
        store.commit();
        // Leaves without closing the store: only the commit may carry the writes.
        _exit(0);
    });
    ASSERT_EQ(status, 0);

    SqliteSettingsStore store(path);
    EXPECT_EQ(store.getInt("Quest"), 7);
    EXPECT_EQ(store.getString("Scene"), "CutScene");
    EXPECT_FALSE(store.has("FreeModeLock"));
    EXPECT_EQ(store.getInt("TotalScore"), 250);
}

constexpr int kSlots = 49;

// Commits frames as fast as it can, each writing every slot and one key of its own, and reports
// each committed frame through the pipe; runs until killed.
[[noreturn]] void writeFramesForever(const std::filesystem::path& path, int reportFd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    engine::Log::instance().setEcho(false);
    SqliteSettingsStore store(path);
    std::int32_t frame = store.getInt("frame");
    for (;;) {
        ++frame;
        for (int j = 0; j < kSlots; ++j) {
            store.setInt("slot" + std::to_string(j), frame);
        }
        store.setInt("done" + std::to_string(frame), frame);
        store.setString("label", "frame " + std::to_string(frame));
        store.setInt("frame", frame);
        store.commit();
        if (write(reportFd, &frame, sizeof frame) != sizeof frame) {
            _exit(3);
        }
    }
}

TEST(SqliteStoreAcrossProcesses, KillDuringABurstKeepsEveryFinishedFrame) {
    settings_test::TempFolder folder;
    const auto path = folder / "settings.db";
    std::int32_t previous = 0;
    // Several rounds on one file, each killed at a different moment, each reopening the last.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            writeFramesForever(path, fds[1]);
        }
        close(fds[1]);
        std::int32_t acknowledged = previous, frame = 0;
        for (int acks = 0;
             acks < 40 + 53 * round && read(fds[0], &frame, sizeof frame) == sizeof frame; ++acks) {
            acknowledged = frame;
        }
        kill(pid, SIGKILL);
        while (read(fds[0], &frame, sizeof frame) == sizeof frame) {
            acknowledged = frame;
        }
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped before it was killed";
        ASSERT_GT(acknowledged, previous);

        engine::LogCapture capture;
        SqliteSettingsStore store(path);
        EXPECT_TRUE(store.persistent());
        EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();
        const std::int32_t stored = store.getInt("frame");
        // The frame being written when the kill landed may or may not have made it; nothing older
        // may be missing, and no frame may be half there.
        EXPECT_GE(stored, acknowledged);
        EXPECT_LE(stored, acknowledged + 1);
        for (int j = 0; j < kSlots; ++j) {
            ASSERT_EQ(store.getInt("slot" + std::to_string(j)), stored) << "slot " << j;
        }
        EXPECT_EQ(store.getString("label"), "frame " + std::to_string(stored));
        for (std::int32_t f = 1; f <= stored; ++f) {
            ASSERT_EQ(store.getInt("done" + std::to_string(f)), f) << "frame " << f;
        }
        EXPECT_FALSE(store.has("done" + std::to_string(stored + 1)));
        previous = stored;
    }
}

} // namespace
