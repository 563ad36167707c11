// The level played with scripted keys and recorded as the executable records it, then replayed
// from the file: the replay must reach the same state frame after frame, and a recording with
// one event taken out must be caught at the frame where the game first went another way.
#include "app/session_recording.h"
#include "app/state_digest.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/ui_system.h"
#include "game/combat/status_c.h"
#include "game/state/class_wide.h"
#include "game/state/local_services.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Two minutes of game time are 120 * 30 frames.
constexpr float kFrame = 1.0f / 30.0f;

// A player in a hurry: presses the statement box's OK when it shows (that starts the quest), then
// keeps walking at the nearest wild dog (they fight back), turning towards it, sprinting while it
// is far and attacking twice a second once it is close; the mouse and a pad stick move now and then
// too, so every kind of number the file carries is in it.
struct Hunter {
    Runtime& runtime;
    int frame = 0;
    bool clicking = false;

    GameObject* prey(const Vec3& from) const {
        GameObject* best = nullptr;
        float bestDistance = 0.0f;
        for (auto* s : runtime.world().findObjectsOfType<game::StatusC>()) {
            GameObject& o = s->gameObject();
            if (o.name() != "WildDog" || s->dead || s->health <= 0) {
                continue;
            }
            const float d = glm::distance(o.transform().position(), from);
            if (!best || d < bestDistance) {
                best = &o;
                bestDistance = d;
            }
        }
        return best;
    }

    void hold(Input& in, const char* key, bool down) {
        if (down != in.getKey(key)) {
            down ? in.pressKey(key) : in.releaseKey(key);
        }
    }

    void operator()(Input& in) {
        ++frame;
        if (clicking) {
            in.pointerUp(0);
            clicking = false;
        } else if (GameObject* ok = runtime.world().findByPath("canvas/infoBox/infoBoxOk");
                   ok && ok->activeInHierarchy()) {
            if (const auto rect = runtime.ui().screenRect(*ok)) {
                in.movePointer(Vec2(rect->x + 0.5f * rect->width, rect->y + 0.5f * rect->height));
                in.pointerDown(0);
                clicking = true;
            }
            return;
        }
        GameObject* cat = runtime.world().find("SnowLeopard");
        GameObject* target = cat ? prey(cat->transform().position()) : nullptr;
        if (!target) {
            return;
        }
        Vec3 forward = cat->transform().forward();
        Vec3 to = target->transform().position() - cat->transform().position();
        forward.y = to.y = 0.0f;
        const float distance = glm::length(to);
        const float turn = glm::cross(forward, to).y / std::max(distance, 1e-3f);
        hold(in, "W", true);
        hold(in, "D", turn > 0.15f);
        hold(in, "A", turn < -0.15f);
        hold(in, "Left Shift", distance > 15.0f);
        if (distance < 5.0f && frame % 15 == 0) {
            in.pressKey("Left Ctrl");
        } else if (in.getKey("Left Ctrl")) {
            in.releaseKey("Left Ctrl");
        }
        if (frame % 90 == 45) {
            in.movePointer(
                Vec2(640.0f + 200.0f * std::sin(0.05f * static_cast<float>(frame)), 360.0f));
            in.setGamepadAxis(GamepadAxis::RightX, 0.25f * std::sin(static_cast<float>(frame)));
        }
    }
};

struct Played {
    fs::path file;
    float walked = 0.0f;
    int healthLost = 0;
    std::size_t frames = 0;
};

struct Cast {
    Vec3 cat{0.0f};
    int health = 0;
};

Cast cast(World& world) {
    Cast c;
    if (GameObject* cat = world.find("SnowLeopard")) {
        c.cat = cat->transform().position();
    }
    for (auto* s : world.findObjectsOfType<game::StatusC>(true)) {
        c.health += s->health;
    }
    return c;
}

// The level run as the executable runs it (seed, services, then the scene), recorded to a file.
Played play(int frames, const fs::path& file) {
    game::resetClassWideFields();
    MemorySettingsStore store;
    store.setInt("Tutorial", 1);
    store.setInt("Quest", 4);
    RuntimeOptions options;
    options.settings = &store;
    Runtime runtime(options);
    game::LocalServices services(runtime.world(), store, "/dev/null");
    const std::uint64_t seed = 20261225;
    runtime.world().random().reseed(seed);
    app::SessionRecorder recorder(runtime, seed, "MainScene", file.parent_path());
    std::string error;
    EXPECT_TRUE(recorder.streamTo(file, error)) << error;
    EXPECT_TRUE(runtime.loadScene("MainScene"));
    runtime.setInputFeed(Hunter{runtime});
    const Cast before = cast(runtime.world());
    for (int frame = 0; frame < frames; ++frame) {
        runtime.frame(kFrame);
        recorder.endFrame(kFrame);
    }
    const Cast after = cast(runtime.world());
    Played p;
    p.file = file;
    p.walked = glm::distance(before.cat, after.cat);
    p.healthLost = before.health - after.health;
    p.frames = recorder.frameCount();
    return p;
}

app::ReplayResult replay(const Recording& recording) {
    game::resetClassWideFields();
    return app::replayRecording(recording, {});
}

// Recordings are kept in PROWL_KEEP_RECORDINGS when it names a folder, for the checks that replay
// them with the executable; otherwise they go to a scratch folder that is removed after.
fs::path scratch(const std::string& name) {
    const char* keep = std::getenv("PROWL_KEEP_RECORDINGS");
    const fs::path dir =
        keep && *keep ? fs::path(keep)
                      : fs::temp_directory_path() / ("prowl_replay_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir / name;
}

void cleanUp(const fs::path& file) {
    const char* keep = std::getenv("PROWL_KEEP_RECORDINGS");
    if (!keep || !*keep) {
        fs::remove_all(file.parent_path());
    }
}

// Writes a recording back to a file, as the recorder would have.
void write(const Recording& recording, const fs::path& file) {
    RecordingWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(file, recording.header, error)) << error;
    FrameEncoder encoder;
    std::vector<std::uint8_t> bytes;
    for (const RecordedFrame& f : recording.frames) {
        encoder.encode(f, bytes);
    }
    ASSERT_TRUE(writer.write(bytes));
}

} // namespace

TEST(SessionReplay, TwoMinutesOfTheLevelReplayToTheSameStateEveryFrame) {
    LogCapture quiet;
    const Played played = play(120 * 30, scratch("level.prowlrec"));
    // The script really plays: the cat goes places and blows are struck.
    EXPECT_GT(played.walked, 20.0f);
    EXPECT_GT(played.healthLost, 0);

    Recording recording;
    std::string error;
    ASSERT_TRUE(readRecording(played.file, recording, error)) << error;
    ASSERT_EQ(recording.frames.size(), played.frames);
    EXPECT_EQ(recording.header.scene, "MainScene");

    const app::ReplayResult r = replay(recording);
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_FALSE(r.firstDifference) << "first difference at frame " << *r.firstDifference;
    EXPECT_EQ(r.frames, played.frames);
    cleanUp(played.file);
}

TEST(SessionReplay, ARecordingMissingOneEventIsCaughtWhereTheGameWentAnotherWay) {
    LogCapture quiet;
    const Played played = play(240, scratch("short.prowlrec"));
    Recording recording;
    std::string error;
    ASSERT_TRUE(readRecording(played.file, recording, error)) << error;

    // Without the key that starts the walk, the cat stays where it is.
    std::size_t dropped = recording.frames.size();
    const int w = keyCodeFromName("W");
    for (std::size_t i = 0; i < recording.frames.size() && dropped == recording.frames.size();
         ++i) {
        auto& events = recording.frames[i].events;
        for (auto it = events.begin(); it != events.end(); ++it) {
            if (*it == InputEvent::key(w, true)) {
                events.erase(it);
                dropped = i;
                break;
            }
        }
    }
    ASSERT_LT(dropped, recording.frames.size());

    const app::ReplayResult r = replay(recording);
    ASSERT_TRUE(r.firstDifference);
    // Every frame before the edit still matches; the report names the first that does not.
    EXPECT_GE(*r.firstDifference, dropped);
    EXPECT_EQ(r.frames, *r.firstDifference + 1);
    EXPECT_NE(r.recorded, r.replayed);
    EXPECT_EQ(r.recorded, recording.frames[*r.firstDifference].digest);
    write(recording, played.file.parent_path() / "dropped-event.prowlrec");
    cleanUp(played.file);
}

// F9 writes the whole session so far next to the settings, marked so a windowed replay shows the
// last five minutes before the press.
TEST(SessionReplay, F9SavesTheSessionMarkedFiveMinutesBeforeThePress) {
    LogCapture capture;
    const fs::path folder = scratch("f9");
    fs::create_directories(folder);
    MemorySettingsStore store;
    store.setString("Name", "Irbis");
    RuntimeOptions options;
    options.settings = &store;
    Runtime runtime(options);
    app::SessionRecorder recorder(runtime, 77, "Empty", folder);
    // 700 frames of half a second: the last 600 are the five minutes.
    for (int i = 0; i < 700; ++i) {
        runtime.setInputFeed([&](Input& in) {
            if (i == 698) {
                in.pressKey("Space");
            }
            if (i == 699) {
                runtime.requestSessionSave(); // as F9 on the window does
            }
        });
        runtime.frame(0.5f);
        recorder.endFrame(0.5f);
    }
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(folder)) {
        saved.push_back(entry.path());
    }
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(capture.contains(saved[0].string()));
    Recording recording;
    std::string error;
    ASSERT_TRUE(readRecording(saved[0], recording, error)) << error;
    EXPECT_EQ(recording.frames.size(), 700u);
    EXPECT_EQ(recording.header.liveFrom, 100u);
    EXPECT_EQ(recording.header.seed, 77u);
    ASSERT_EQ(recording.header.settings.size(), 1u);
    EXPECT_EQ(recording.header.settings[0], (RecordedSetting{"Name", std::string("Irbis")}));
    // Everything up to the press is in the file.
    EXPECT_EQ(recording.frames[698].events,
              std::vector<InputEvent>{InputEvent::key(keyCodeFromName("Space"), true)});
    cleanUp(folder);
}
