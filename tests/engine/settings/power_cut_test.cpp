// A committed frame survives a power cut: the store is run on a file system in memory that
// records every write and sync, then power is cut at every point of the record, thousands of
// times, each cut losing unsynced writes and tearing the last one differently. Each time the
// store must open quietly with every frame committed before the cut, and no frame half there.
#include "engine/core/log.h"
#include "engine/settings/sqlite_settings_store.h"
#include "power_cut_vfs.h"
#include "temp_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using engine::SqliteSettingsStore;

constexpr const char* kVfs = "prowl-power-cut";
constexpr int kSlots = 8;
constexpr int kFrames = 12;

void writeFrame(SqliteSettingsStore& store, int frame) {
    for (int j = 0; j < kSlots; ++j) {
        store.setInt("slot" + std::to_string(j), frame);
    }
    store.setInt("done" + std::to_string(frame), frame);
    store.setString("label", "frame " + std::to_string(frame));
    store.remove("done" + std::to_string(frame - 3)); // a removal in every frame too
    store.setInt("frame", frame);
}

// Cuts to simulate; PROWL_POWER_CUTS=100000 soaks longer.
int cutsToRun() {
    const char* env = std::getenv("PROWL_POWER_CUTS");
    return env ? std::atoi(env) : 10000;
}

TEST(SqliteStorePowerCut, EveryCommittedFrameSurvivesAndNoneIsHalfWritten) {
    settings_test::TempFolder folder;
    const auto path = folder / "settings.db";
    settings_test::PowerCutVfs vfs(kVfs);

    // The record: a first start on a missing file, frames committed, a clean close (which folds
    // the journal into the file) and a second run of frames.
    std::size_t begun[kFrames + 1] = {}, committed[kFrames + 1] = {};
    engine::Log::instance().setEcho(false);
    for (int run = 0, frame = 1; run < 2; ++run) {
        SqliteSettingsStore store(path, kVfs);
        ASSERT_TRUE(store.persistent());
        for (int n = 0; n < kFrames / 2; ++n, ++frame) {
            writeFrame(store, frame);
            begun[frame] = vfs.recorded();
            store.commit();
            committed[frame] = vfs.recorded();
        }
    }
    engine::Log::instance().setEcho(true);
    vfs.stopRecording();
    const std::size_t operations = vfs.recorded();
    ASSERT_GT(operations, 20u);

    const int cuts = cutsToRun();
    for (int cut = 0; cut < cuts; ++cut) {
        // Every point of the record, over and over with different losses.
        const std::size_t at = static_cast<std::size_t>(cut) % (operations + 1);
        std::mt19937 rng(static_cast<unsigned>(cut));
        vfs.cutPower(at, rng);
        int lastCommitted = 0, lastBegun = 0;
        for (int f = 1; f <= kFrames; ++f) {
            lastCommitted = committed[f] <= at ? f : lastCommitted;
            lastBegun = begun[f] < at ? f : lastBegun;
        }
        SCOPED_TRACE("cut " + std::to_string(cut) + " after operation " + std::to_string(at) +
                     " of " + std::to_string(operations));

        engine::LogCapture capture;
        SqliteSettingsStore store(path, kVfs);
        ASSERT_TRUE(capture.lines().empty()) << capture.lines()[0];
        ASSERT_TRUE(store.persistent());
        const int stored = store.getInt("frame");
        ASSERT_GE(stored, lastCommitted);
        ASSERT_LE(stored, lastBegun);
        for (int j = 0; j < kSlots; ++j) {
            ASSERT_EQ(store.getInt("slot" + std::to_string(j)), stored) << "slot " << j;
        }
        ASSERT_EQ(store.has("label"), stored > 0);
        if (stored > 0) {
            ASSERT_EQ(store.getString("label"), "frame " + std::to_string(stored));
        }
        for (int f = 1; f <= kFrames; ++f) {
            const bool kept = f <= stored && f > stored - 3;
            ASSERT_EQ(store.has("done" + std::to_string(f)), kept) << "frame " << f;
        }
    }
    RecordProperty("cuts", cuts);
    RecordProperty("operations", static_cast<int>(operations));
}

} // namespace
