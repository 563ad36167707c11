// Settings store costs the frame loop pays: a read served from memory, and the end-of-frame
// commit of a busy frame. The database lives under the temporary folder ($TMPDIR); point that at
// the disk the game would use to measure that disk.
#include "engine/core/log.h"
#include "engine/settings/sqlite_settings_store.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "prowl-bench-XXXXXX");
        if (char* made = mkdtemp(pattern.data())) {
            path_ = made;
        }
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path file() const { return path_ / "settings.db"; }

private:
    std::filesystem::path path_;
};

// A store shaped like a played game: a few hundred keys, ints and strings.
void fill(engine::SettingsStore& store) {
    for (int i = 0; i < 300; ++i) {
        store.setInt("TempItem" + std::to_string(i), i);
    }
    store.setInt("Quest", 7);
    store.setInt("TotalScore", 12500);
    store.setString("Scene", "MainScene");
    store.setString("Firstdate", "01/02/2025 10:11:12");
    store.commit();
}

// A played game's store in a folder of its own, open.
struct PlayedStore {
    BenchFolder folder;
    engine::SqliteSettingsStore store{folder.file()};
    PlayedStore() { fill(store); }
};

void BM_GetIntPresent(benchmark::State& state) {
    PlayedStore played;
    for (auto _ : state) {
        benchmark::DoNotOptimize(played.store.getInt("TotalScore"));
    }
}
BENCHMARK(BM_GetIntPresent);

void BM_GetIntAbsent(benchmark::State& state) {
    PlayedStore played;
    for (auto _ : state) {
        benchmark::DoNotOptimize(played.store.getInt("YesSkip"));
    }
}
BENCHMARK(BM_GetIntAbsent);

void BM_GetString(benchmark::State& state) {
    PlayedStore played;
    for (auto _ : state) {
        benchmark::DoNotOptimize(played.store.getString("Firstdate"));
    }
}
BENCHMARK(BM_GetString);

// A frame that writes 50 keys (ints and strings, new values each frame) and commits them.
void BM_FrameOf50WritesAndCommit(benchmark::State& state) {
    PlayedStore played;
    auto& store = played.store;
    std::vector<std::string> keys;
    for (int i = 0; i < 50; ++i) {
        keys.push_back("TempItemQty" + std::to_string(i));
    }
    std::int32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < 50; ++i) {
            if (i % 5 == 0) {
                store.setString(keys[static_cast<std::size_t>(i)],
                                "frame " + std::to_string(frame));
            } else {
                store.setInt(keys[static_cast<std::size_t>(i)], frame);
            }
        }
        store.commit();
    }
}
BENCHMARK(BM_FrameOf50WritesAndCommit)->Unit(benchmark::kMillisecond);

// Opening a store of a played game: how long the first scene waits for settings.
void BM_Open(benchmark::State& state) {
    BenchFolder folder;
    {
        engine::SqliteSettingsStore store(folder.file());
        fill(store);
    }
    for (auto _ : state) {
        engine::SqliteSettingsStore store(folder.file());
        benchmark::DoNotOptimize(store.getInt("Quest"));
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
