/*
 * Keeps a played session as a recording and plays recordings back to check that the game still
 * does the same. The recorder copies the starting conditions into a header, then after each frame
 * appends its time, input events and state digest to one byte buffer, from which both the streamed
 * file and the saves are written. A replay rebuilds those conditions with settings held in memory,
 * feeds each frame its recorded events and compares digests until one differs. Both sides must
 * take the digest at the same moment, right after the frame, or matching runs would seem to
 * differ.
 */
#include "app/session_recording.h"

#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/settings/settings_store.h"
#include "game/state/class_wide.h"
#include "game/state/local_services.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace app {

namespace {

// Zero-padded to 16 digits, so two digests line up when printed; with the terminator that is 17 of
// the 24 characters.
std::string hex(std::uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%016" PRIx64, v);
    return text;
}

// A name that sorts by time and does not clash with an earlier save of the same second.
std::filesystem::path freshSessionPath(const std::filesystem::path& folder) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path path = folder / (std::string("session-") + stamp + ".prowlrec");
    // Counting starts at 2: the first save of a second has no suffix, the next ones get "-2", "-3"
    // and so on.
    for (int n = 2; std::filesystem::exists(path); ++n) {
        path = folder / (std::string("session-") + stamp + "-" + std::to_string(n) + ".prowlrec");
    }
    return path;
}

} // namespace

SessionRecorder::SessionRecorder(engine::Runtime& runtime, std::uint64_t seed, std::string scene,
                                 std::filesystem::path saveFolder)
    : runtime_(runtime), saveFolder_(std::move(saveFolder)),
      digest_(runtime.world(), runtime.settings()) {
    header_.seed = seed;
    header_.scene = std::move(scene);
    // Two sizes are kept: the one input is told, and the one drawn below, which may differ from
    // it. A replay needs both, and their ratio as well.
    const engine::Vec2 screen = runtime.input().screenSize();
    header_.width = static_cast<int>(screen.x);
    header_.height = static_cast<int>(screen.y);
    const glm::ivec2 drawn = runtime.render().screenSize();
    header_.drawWidth = drawn.x;
    header_.drawHeight = drawn.y;
    const engine::SettingsStore& settings = runtime.settings();
    // The values are copied now, so settings the game changes later do not alter the starting
    // state in the header.
    for (const std::string& key : settings.keys()) {
        if (const engine::SettingsValue* value = settings.find(key)) {
            header_.settings.push_back({key, *value});
        }
    }
}

// The header goes out before the session's length is known, so the live start is not worked out
// for a streamed file; only save does that.
bool SessionRecorder::streamTo(const std::filesystem::path& path, std::string& error) {
    if (!stream_.open(path, header_, error)) {
        return false;
    }
    // Frames played before the file was asked for go in first, so it starts where the game did.
    return frames_.empty() || stream_.write(frames_);
}

void SessionRecorder::endFrame(float dt) {
    engine::Input& input = runtime_.input();
    frame_.dt = dt;
    frame_.events = input.journal();
    frame_.digest = digest_();
    // The encoder appends to the buffer, so the bytes from this offset on are exactly the new
    // frame, and only they go to the stream.
    const std::size_t start = frames_.size();
    encoder_.encode(frame_, frames_);
    dts_.push_back(dt);
    if (stream_.isOpen()) {
        stream_.write(std::span(frames_).subspan(start));
    }
    // Checked after the frame has been stored, so a save includes the very frame in which it was
    // requested.
    if (runtime_.sessionSaveRequested()) {
        const std::filesystem::path path = freshSessionPath(saveFolder_);
        std::string error;
        if (save(path, error)) {
            engine::log("Recording: the session so far (" + std::to_string(dts_.size()) +
                        " frames) is saved to " + path.string() +
                        "; a windowed --replay shows it from frame " + std::to_string(liveFrom()));
        } else {
            engine::log("Recording: the session could not be saved: " + error);
        }
    }
}

// Walks back from the last frame, adding up frame times until 300 seconds are reached. With 1000
// frames of 0.5 s it takes 600 of them and returns 400; a session shorter than that returns 0.
std::uint64_t SessionRecorder::liveFrom() const {
    double seconds = 0.0;
    std::size_t frame = dts_.size();
    while (frame > 0 && seconds < kLiveSeconds) {
        seconds += static_cast<double>(dts_[--frame]);
    }
    return frame;
}

bool SessionRecorder::save(const std::filesystem::path& path, std::string& error) const {
    // Works on a copy, so header_ stays as it was and a later save computes its own live start.
    engine::RecordingHeader header = header_;
    header.liveFrom = liveFrom();
    engine::RecordingWriter file;
    return file.open(path, header, error) && file.write(frames_);
}

ReplayResult replayRecording(const engine::Recording& recording, const ReplayOptions& options) {
    ReplayResult result;
    const engine::RecordingHeader& h = recording.header;
    // A recorded zero would become a division by zero in the resize step below, and the upper
    // limit keeps the products there within an int.
    const auto usable = [](int w, int t) { return w >= 1 && t >= 1 && w <= 16384 && t <= 16384; };
    if (!usable(h.width, h.height) || !usable(h.drawWidth, h.drawHeight)) {
        result.error = "the recorded screen size (" + std::to_string(h.width) + "x" +
                       std::to_string(h.height) + ", drawn " + std::to_string(h.drawWidth) + "x" +
                       std::to_string(h.drawHeight) + ") cannot be used";
        return result;
    }

    // Declared before the runtime, which gets a pointer to it, so that it is destroyed after the
    // runtime.
    engine::MemorySettingsStore store;
    for (const engine::RecordedSetting& s : h.settings) {
        if (const auto* i = std::get_if<std::int32_t>(&s.value)) {
            store.setInt(s.key, *i);
        } else {
            store.setString(s.key, std::get<std::string>(s.value));
        }
    }
    engine::RuntimeOptions ro;
    ro.window = options.window;
    ro.audio = options.window;
    // With a window, the window's size is asked for and the drawn size is compared further down.
    // Without one, the drawn size is set directly.
    ro.width = options.window ? h.width : h.drawWidth;
    ro.height = options.window ? h.height : h.drawHeight;
    ro.contentRoot = options.contentRoot;
    ro.settings = &store;
    // The recorded game started in a fresh process.
    game::resetClassWideFields();
    engine::Runtime runtime(ro);
    // Events go nowhere: a replay must not add to the player's analytics file.
    game::LocalServices services(runtime.world(), store, "/dev/null");
    // Must come before the scene loads, so that random numbers drawn while loading follow the
    // recorded seed.
    runtime.world().random().reseed(h.seed);
    engine::Input& input = runtime.input();
    input.setScreenSize(h.width, h.height);
    if (const glm::ivec2 drawn = runtime.render().screenSize();
        drawn != glm::ivec2(h.drawWidth, h.drawHeight)) {
        // What is on screen decides where a tap lands on the interface; say so if it differs.
        engine::log("Replay: the window draws " + std::to_string(drawn.x) + "x" +
                    std::to_string(drawn.y) + " where the session drew " +
                    std::to_string(h.drawWidth) + "x" + std::to_string(h.drawHeight) +
                    "; taps on the interface may land elsewhere");
    }
    if (!runtime.loadScene(h.scene)) {
        result.error = "the scene '" + h.scene + "' could not be loaded (see above)";
        return result;
    }

    std::size_t total = recording.frames.size();
    if (options.frames) {
        // A negative count is raised to 0 before the cast; as an unsigned number it would become
        // huge and remove the limit.
        total = std::min(total, static_cast<std::size_t>(std::max(*options.frames, 0LL)));
    }
    // Shared with the input feed, which captures it by reference: the loop below moves it on, and
    // the feed reads the events of that frame.
    std::size_t current = 0;
    engine::Vec2 screen(static_cast<float>(h.width), static_cast<float>(h.height));
    const bool headless = !runtime.window();
    bool focused = true;
    runtime.setInputFeed(
        [&](engine::Input& in) {
            // A window resized under the replay must not change what the game was told.
            if (in.screenSize() != screen) {
                in.setScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
            }
            // Nor may the replaying window's own focus: the session's is in its events.
            in.setFocused(focused);
            for (const engine::InputEvent& e : recording.frames[current].events) {
                if (e.kind == engine::InputEvent::Kind::Focus) {
                    focused = e.down;
                }
                in.apply(e);
                // Without a window nothing else resizes the drawing. If the session began at
                // 1280x720 drawn as 2560x1440, an event for 1600x900 gives 3200x1800; multiplying
                // before dividing keeps the ratio in whole numbers.
                if (e.kind == engine::InputEvent::Kind::ScreenSize && headless && e.code > 0 &&
                    e.pad > 0 && e.code <= 16384 && e.pad <= 16384) {
                    // The drawn size followed the window at the ratio the session started with.
                    runtime.render().setScreenSize(
                        {e.code * h.drawWidth / h.width, e.pad * h.drawHeight / h.height});
                }
            }
            // Remembers the size after this frame's events, so the next frame is held to the
            // session's latest size and not to its first.
            screen = in.screenSize();
        },
        false);

    using Clock = std::chrono::steady_clock;
    StateDigest digest(runtime.world(), store);
    std::optional<Clock::time_point> liveStart;
    double liveSeconds = 0.0;
    for (; current < total; ++current) {
        const engine::RecordedFrame& frame = recording.frames[current];
        // With a window, frames before the live start run undrawn and without waiting. A headless
        // replay is never live, so it does not wait, but its drawing stays on.
        const bool live = !headless && current >= h.liveFrom;
        runtime.setDrawing(headless || live);
        if (live) {
            // Shown at the pace it was played.
            if (!liveStart) {
                liveStart = Clock::now();
            }
            // Deadlines are summed from the first live frame, so small oversleeps do not add up,
            // and after a slow frame the wait is shorter or none until the pace is caught up.
            liveSeconds += static_cast<double>(frame.dt);
            std::this_thread::sleep_until(*liveStart +
                                          std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(liveSeconds)));
        }
        // The frame in which the window closes is neither counted nor compared.
        if (!runtime.frame(frame.dt)) {
            result.windowClosed = true;
            break;
        }
        // Counted before the comparison, so a difference at index 4 reports 5 frames run.
        result.frames = current + 1;
        const std::uint64_t now = digest();
        if (now != frame.digest) {
            result.firstDifference = current;
            result.recorded = frame.digest;
            result.replayed = now;
            // Stops here, because frames played from a state that already differs would say
            // nothing more about the cause.
            break;
        }
    }
    return result;
}

int replayFile(const Options& options) {
    engine::Recording recording;
    std::string error;
    if (!engine::readRecording(options.replay, recording, error)) {
        std::fprintf(stderr, "prowl: %s\n", error.c_str());
        return 2;
    }
    ReplayOptions ro;
    ro.window = !options.headless;
    // A variable that is set but empty counts as not set.
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (ro.window && !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        // No screen: draw offscreen, as a played session would.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    ro.frames = options.frames;
    if (!options.contentRoot.empty()) {
        ro.contentRoot = options.contentRoot;
    }
    const ReplayResult r = replayRecording(recording, ro);
    if (!r.error.empty()) {
        std::fprintf(stderr, "prowl: %s: %s\n", options.replay.c_str(), r.error.c_str());
        return 2;
    }
    if (r.firstDifference) {
        std::printf("replay differs at frame %zu: state digest %s, recorded %s\n",
                    *r.firstDifference, hex(r.replayed).c_str(), hex(r.recorded).c_str());
        return 1;
    }
    // Closing the window is no failure: the frames compared up to then all matched, so the exit
    // code is 0.
    if (r.windowClosed) {
        std::printf("replay stopped after %zu frames (window closed); they match\n", r.frames);
        return 0;
    }
    std::printf("replay matches: %zu frames\n", r.frames);
    return 0;
}

} // namespace app
