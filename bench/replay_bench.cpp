// What recording a session costs: a frame of the level being played, the same frame recorded
// (the frame's input journal, the state digest, the encoding and the write to a file flushed
// every frame), the digest alone, and the size ten minutes of play take.

#include "app/session_recording.h"
#include "app/state_digest.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/ui_system.h"
#include "game/state/local_services.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using namespace engine;
namespace fs = std::filesystem;

// A player: presses the statement box's OK, then walks in long curves, attacks twice a second and
// (with `mouse`) moves the mouse every frame, as a mouse-look player does.
struct Player {
    Runtime& runtime;
    bool mouse = true;
    int frame = 0;

    void operator()(Input& in) {
        ++frame;
        if (in.getMouseButton(0)) {
            in.pointerUp(0);
        } else if (GameObject* ok = runtime.world().findByPath("canvas/infoBox/infoBoxOk");
                   ok && ok->activeInHierarchy()) {
            if (const auto rect = runtime.ui().screenRect(*ok)) {
                in.movePointer(Vec2(rect->x + 0.5f * rect->width, rect->y + 0.5f * rect->height));
                in.pointerDown(0);
            }
            return;
        }
        if (!in.getKey("W")) {
            in.pressKey("W");
        }
        if (frame % 240 == 0) {
            in.pressKey("D");
        } else if (frame % 240 == 40) {
            in.releaseKey("D");
        }
        if (frame % 30 == 0) {
            in.pressKey("Left Ctrl");
        } else if (frame % 30 == 3) {
            in.releaseKey("Left Ctrl");
        }
        if (mouse) {
            const float t = 0.02f * static_cast<float>(frame);
            in.movePointer(Vec2(std::round(640.0f + 300.0f * std::sin(t)),
                                std::round(360.0f + 100.0f * std::cos(t))));
        }
    }
};

struct Session {
    MemorySettingsStore store;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<game::LocalServices> services;
    std::unique_ptr<app::SessionRecorder> recorder;
    fs::path file;

    explicit Session(bool mouse = true, bool stream = false) {
        store.setInt("Tutorial", 1);
        store.setInt("Quest", 4);
        RuntimeOptions options;
        options.settings = &store;
        runtime = std::make_unique<Runtime>(options);
        services = std::make_unique<game::LocalServices>(runtime->world(), store, "/dev/null");
        runtime->world().random().reseed(3);
        recorder = std::make_unique<app::SessionRecorder>(*runtime, 3, "MainScene",
                                                          fs::temp_directory_path());
        if (stream) {
            file = fs::temp_directory_path() /
                   ("prowl_replay_bench_" + std::to_string(::getpid()) + ".prowlrec");
            std::string error;
            recorder->streamTo(file, error);
        }
        runtime->loadScene("MainScene");
        runtime->setInputFeed(Player{*runtime, mouse});
    }
    ~Session() {
        recorder.reset();
        if (!file.empty()) {
            fs::remove(file);
        }
    }
    // Into the quest, the cat on its way.
    void warmUp() {
        for (int i = 0; i < 600; ++i) {
            runtime->frame(1.0f / 60.0f);
        }
    }
};

void BM_LevelFrame(benchmark::State& state) {
    Session s;
    s.warmUp();
    for (auto _ : state) {
        s.runtime->frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The level played and recorded: the frame and its recording timed apart within each iteration,
// so their ratio is taken under the same load.
void BM_LevelFrameRecorded(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Session s(true, state.range(0) != 0);
    s.warmUp();
    Clock::duration frames{}, recording{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        s.runtime->frame(1.0f / 60.0f);
        const auto t1 = Clock::now();
        s.recorder->endFrame(1.0f / 60.0f);
        recording += Clock::now() - t1;
        frames += t1 - t0;
    }
    const double n = static_cast<double>(state.iterations());
    const auto us = [](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count();
    };
    state.counters["frame_us"] = us(frames) / n;
    state.counters["record_us"] = us(recording) / n;
    state.counters["record_%"] = 100.0 * us(recording) / us(frames);
    state.counters["bytes/frame"] = static_cast<double>(s.recorder->frameBytes()) / n;
}
// 0: kept in memory only; 1: also streamed to a file.
BENCHMARK(BM_LevelFrameRecorded)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// Only what recording adds, on the live state of the level: journal, digest, encode, and the write
// and flush of the frame to the file.
void BM_RecordOneFrame(benchmark::State& state) {
    Session s(true, state.range(0) != 0);
    s.warmUp();
    s.runtime->frame(1.0f / 60.0f);
    for (auto _ : state) {
        s.recorder->endFrame(1.0f / 60.0f);
    }
}
// 0: kept in memory only (as every session is, for F9); 1: also streamed to a file (--record).
BENCHMARK(BM_RecordOneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StateDigest(benchmark::State& state) {
    Session s;
    s.warmUp();
    app::StateDigest digest(s.runtime->world(), s.store);
    for (auto _ : state) {
        benchmark::DoNotOptimize(digest());
    }
}
BENCHMARK(BM_StateDigest)->Unit(benchmark::kMicrosecond);

// Ten minutes at 60 frames a second, frame times from a clock (each a little different, so none
// is written short), keyboard only (0) or with the mouse moving every frame (1).
void BM_TenMinuteSessionSize(benchmark::State& state) {
    for (auto _ : state) {
        Session s(state.range(0) != 0);
        Random jitter(5);
        for (int i = 0; i < 10 * 60 * 60; ++i) {
            const float dt = 1.0f / 60.0f + jitter.range(-0.0005f, 0.0005f);
            s.runtime->frame(dt);
            s.recorder->endFrame(dt);
        }
        state.counters["KB"] = static_cast<double>(s.recorder->frameBytes()) / 1024.0;
        state.counters["frames"] = static_cast<double>(s.recorder->frameCount());
    }
}
BENCHMARK(BM_TenMinuteSessionSize)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
