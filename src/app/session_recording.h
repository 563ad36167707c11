#pragma once

#include "app/options.h"
#include "app/state_digest.h"
#include "engine/runtime/recording.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Runtime;
} // namespace engine

namespace app {

// The session being played, kept as a recording from its first frame: in memory always (a
// frame is some twenty bytes, so an hour is a few megabytes) and, when asked, streamed to a
// file as it goes. Made after the runtime is seeded and before the first scene loads, so the
// settings it keeps are the ones the scene starts from.
class SessionRecorder {
public:
    // Windowed replays of a saved session start showing it this long before the save.
    static constexpr double kLiveSeconds = 300.0;

    SessionRecorder(engine::Runtime& runtime, std::uint64_t seed, std::string scene,
                    std::filesystem::path saveFolder);

    // Also writes every frame to `path` as it is played; a killed process keeps every frame.
    bool streamTo(const std::filesystem::path& path, std::string& error);
    // After each frame: the frame's time, its input and the state it left. F9 pressed in the
    // frame (Runtime::sessionSaveRequested) saves the session so far into the save folder.
    void endFrame(float dt);
    // The session so far, marked to be shown from kLiveSeconds before its end.
    bool save(const std::filesystem::path& path, std::string& error) const;

    std::size_t frameCount() const { return dts_.size(); }
    // Bytes the frames take so far.
    std::size_t frameBytes() const { return frames_.size(); }
    const engine::RecordingHeader& header() const { return header_; }

private:
    std::uint64_t liveFrom() const;

    engine::Runtime& runtime_;
    engine::RecordingHeader header_;
    std::filesystem::path saveFolder_;
    StateDigest digest_;
    engine::FrameEncoder encoder_;
    engine::RecordedFrame frame_;
    std::vector<std::uint8_t> frames_;
    std::vector<float> dts_;
    engine::RecordingWriter stream_;
};

struct ReplayOptions {
    bool window = false;
    std::optional<long long> frames; // stop after this many, even if more were recorded
    std::filesystem::path contentRoot = PROWL_CONTENT_DIR;
};

struct ReplayResult {
    std::size_t frames = 0; // frames run
    std::optional<std::size_t> firstDifference;
    std::uint64_t recorded = 0, replayed = 0; // the digests at the first difference
    bool windowClosed = false;
    std::string error; // the run could not start
};

// Plays a recording again from its start: its seed, scene, screen size and settings (in memory,
// so nothing of the player's is touched), its frame times and only its input; the game's state
// is compared with the recording after every frame, up to the first difference.
ReplayResult replayRecording(const engine::Recording& recording, const ReplayOptions& options);

// --replay: reads the file, replays it and prints the outcome; the process exit code (0 the
// replay matches, 1 it differs, 2 it could not be run).
int replayFile(const Options& options);

} // namespace app
