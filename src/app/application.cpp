#include "app/application.h"

#include "app/autoplay/autoplay_run.h"
#include "app/autoplay/front_door_run.h"
#include "app/session_recording.h"
#include "engine/content/content_library.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/startup_timeline.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/runtime/content_folder.h"
#include "engine/runtime/runtime.h"
#include "engine/services/desktop_platform.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/settings/settings_path.h"
#include "engine/settings/sqlite_settings_store.h"
#include "game/frontend/connection_guard.h"
#include "game/frontend/rewarded_video_panel.h"
#include "game/state/class_wide.h"
#include "game/state/local_services.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>

namespace app {

namespace {

// Taken while the program starts, before main: start-up is timed from here.
const auto processStart = std::chrono::steady_clock::now();

std::filesystem::path contentRoot(const Options& options) {
    if (!options.contentRoot.empty()) {
        return options.contentRoot;
    }
    return PROWL_CONTENT_DIR;
}

void applySetting(engine::SettingsStore& store, const std::string& key, const std::string& value) {
    int number = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (!value.empty() && ec == std::errc() && ptr == value.data() + value.size()) {
        store.setInt(key, number);
    } else {
        store.setString(key, value);
    }
}

bool displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return (x && *x) || (wayland && *wayland) || (driver && *driver);
}

// The scene to open: the one asked for, else the first of the build order that is there, so a
// content folder without a front end still starts its level.
std::string startScene(const Options& options, const engine::ContentLibrary& content) {
    std::error_code error; // a name too long for a file is simply not there
    if (options.autoplay && !options.sceneGiven && !options.frontDoor) {
        // The automatic player plays the level; the front door is a run of its own.
        return "MainScene";
    }
    if (options.sceneGiven || std::filesystem::exists(content.scenePath(options.scene), error)) {
        return options.scene;
    }
    for (const auto& name : engine::readBuildOrder(content.root()).scenes) {
        if (std::filesystem::exists(content.scenePath(name), error)) {
            engine::log("prowl: no '" + options.scene + "' scene in the content; starting '" +
                        name + "'");
            return name;
        }
    }
    return options.scene;
}

} // namespace

struct Application::Parts {
    std::unique_ptr<engine::SettingsStore> settings;
    // Outlives the runtime, whose world may still reach it while its scene unloads.
    std::unique_ptr<engine::DesktopPlatform> platform;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<game::LocalServices> services;
    bool quitAsked = false;
    std::unique_ptr<autoplay::AutoplayRun> autoplay;
    std::unique_ptr<autoplay::FrontDoorRun> frontDoor;
};

namespace {

autoplay::AutoplayOptions autoplayOptions(const Options& options) {
    autoplay::AutoplayOptions a;
    a.firstQuest = options.firstQuest;
    a.lastQuest = options.lastQuest;
    a.report = options.report;
    if (options.freeRoamSeconds) {
        a.freeRoamSeconds = *options.freeRoamSeconds;
    }
    a.dieOnce = options.dieOnce;
    // In a window the sandbox is a demo to watch; headless nothing would ever end it.
    a.playOutsideLevels = !options.headless;
    return a;
}

} // namespace

Application::Application(Options options) : options_(std::move(options)) {}

Application::~Application() = default;

int Application::run() {
    if (!options_.replay.empty()) {
        return replayFile(options_);
    }
    if (options_.timing) {
        engine::StartupTimeline::instance().start(processStart);
    }
    parts_ = std::make_unique<Parts>();
    auto& p = *parts_;

    const std::string settingsPath = options_.settingsPath.empty()
                                         ? engine::defaultSettingsPath().string()
                                         : options_.settingsPath;
    // The store is opened (its file checked, the --set values written) on a worker while the
    // window opens; the runtime waits for it once its window is up.
    const bool memoryStore = options_.autoplay && options_.settingsPath.empty();
    auto opening = std::async(std::launch::async, [this, memoryStore, settingsPath] {
        std::unique_ptr<engine::SettingsStore> store;
        if (memoryStore) {
            // The automatic player starts as a new player does and must not play on the real
            // save.
            store = std::make_unique<engine::MemorySettingsStore>();
        } else {
            store = std::make_unique<engine::SqliteSettingsStore>(settingsPath);
        }
        for (const auto& [key, value] : options_.sets) {
            applySetting(*store, key, value);
        }
        store->commit();
        return store;
    });

    if (!options_.headless && !displayAvailable()) {
        // No screen: draw offscreen so screenshots and drawn-frame runs still work.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    engine::RuntimeOptions ro;
    ro.window = !options_.headless;
    if (options_.headless && options_.autoplay && !options_.report.empty()) {
        // Headless autoplay still leaves a picture of a quest that went wrong: an offscreen
        // window that draws nothing else.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ro.window = true;
        ro.drawEveryFrame = false;
    }
    ro.audio = !options_.headless;
    ro.width = options_.width;
    ro.height = options_.height;
    ro.fullscreen = options_.fullscreen;
    ro.contentRoot = contentRoot(options_);
    ro.awaitSettings = [&p, &opening] {
        p.settings = opening.get();
        return p.settings.get();
    };
    ro.startedAt = processStart;
    game::resetClassWideFields();
    p.runtime = std::make_unique<engine::Runtime>(ro);
    auto& runtime = *p.runtime;
    // Adverts and analytics are local on this platform; events go in the user's data folder
    // (never beside a --settings path, which may be anything, /dev/null say), or for an autoplay
    // on a store of its own next to its report.
    const bool ownStore = options_.autoplay && options_.settingsPath.empty();
    std::filesystem::path eventsFolder = engine::userDataFolder();
    if (ownStore) {
        eventsFolder = options_.report.empty()
                           ? std::filesystem::temp_directory_path()
                           : std::filesystem::path(options_.report).parent_path();
    } else {
        std::error_code ignored; // a folder that cannot be made is reported when events are written
        std::filesystem::create_directories(eventsFolder, ignored);
    }
    p.services = std::make_unique<game::LocalServices>(runtime.world(), *p.settings,
                                                       eventsFolder / "analytics.jsonl");
    p.services->setRewardedVideoPresenter([&runtime](std::function<void()> completed) {
        game::showRewardedVideoPanel(runtime.world(), std::move(completed));
    });
    engine::DesktopPlatform::Hooks hooks;
    hooks.quit = [&p] { p.quitAsked = true; };
    hooks.fullscreen = [&runtime] { return runtime.window() && runtime.window()->fullscreen(); };
    hooks.setFullscreen = [&runtime](bool on, int width, int height) {
        if (auto* window = runtime.window()) {
            on ? window->setFullscreen(true) : window->setWindowed(width, height);
        }
    };
    p.platform = std::make_unique<engine::DesktopPlatform>(std::move(hooks));
    runtime.world().services().provide<engine::Platform>(p.platform.get());
    game::ConnectionGuardC::offlinePauseOff = options_.offlineOk;
    if (!options_.screenshot.empty() && !runtime.window()) {
        std::fprintf(stderr, "prowl: --screenshot needs a window, and none could be opened\n");
        return 1;
    }

    const auto seed = options_.seedGiven
                          ? options_.seed
                          : static_cast<std::uint64_t>(
                                std::chrono::steady_clock::now().time_since_epoch().count());
    runtime.world().random().reseed(seed);

    if (options_.autoplay && options_.frontDoor) {
        p.frontDoor = std::make_unique<autoplay::FrontDoorRun>(
            runtime, startScene(options_, runtime.content()));
        runtime.setInputFeed([&p](engine::Input& input) { p.frontDoor->feed(input); });
    } else if (options_.autoplay) {
        p.autoplay = std::make_unique<autoplay::AutoplayRun>(runtime, *p.settings,
                                                             autoplayOptions(options_));
        p.autoplay->prepare();
        runtime.setInputFeed([&p](engine::Input& input) { p.autoplay->feed(input); });
    }

    engine::markStartupStage("game services");
    const std::string scene = startScene(options_, runtime.content());
    SessionRecorder recorder(runtime, seed, scene,
                             std::filesystem::path(settingsPath).parent_path());
    if (std::string error; !options_.record.empty() && !recorder.streamTo(options_.record, error)) {
        std::fprintf(stderr, "prowl: %s\n", error.c_str());
        return 1;
    }
    if (!runtime.loadScene(scene)) {
        std::fprintf(stderr, "prowl: the scene '%s' could not be loaded (see above)\n",
                     scene.c_str());
        return 1;
    }
    engine::markStartupStage("scene '" + scene + "' loaded");

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // Headless, nothing paces the frames: without a frame time the autoplay would see the
    // machine's speed as game time.
    float frameTime = options_.frameTime.value_or(0.0f); // 0: the clock's
    if (frameTime == 0.0f && options_.autoplay && options_.headless) {
        frameTime = 1.0f / 30.0f;
    }
    for (long long frame = 0; !options_.frames || frame < *options_.frames; ++frame) {
        float dt;
        if (frameTime > 0.0f) {
            dt = frameTime;
        } else {
            const auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        const bool lastFrame = options_.frames && frame + 1 == *options_.frames;
        const bool screenshotFrame = lastFrame && !options_.screenshot.empty();
        const int failedBefore = runtime.render().failedScreenshots();
        if (screenshotFrame) {
            runtime.render().requestScreenshot(options_.screenshot);
        }
        if (!runtime.frame(dt) || p.quitAsked) {
            break;
        }
        if (screenshotFrame && runtime.render().failedScreenshots() != failedBefore) {
            std::fprintf(stderr, "prowl: the screenshot %s could not be written (see above)\n",
                         options_.screenshot.c_str());
            return 1;
        }
        recorder.endFrame(dt);
        if (p.autoplay) {
            p.autoplay->afterFrame();
            if (p.autoplay->finished()) {
                break;
            }
        }
        if (p.frontDoor) {
            p.frontDoor->afterFrame();
            if (p.frontDoor->finished()) {
                break;
            }
        }
    }
    if (p.frontDoor) {
        return p.frontDoor->conclude();
    }
    return p.autoplay ? p.autoplay->conclude() : 0;
}

int checkContent(const Options& options) {
    engine::ContentFolder content(contentRoot(options));
    std::vector<std::string> problems;
    try {
        problems = content.checkAll();
    } catch (const std::exception& e) {
        // A fault the checks did not foresee is still one problem, not a crash.
        problems.push_back(content.root().string() + ": the check stopped: " + e.what());
    }
    for (const auto& problem : problems) {
        std::fprintf(stderr, "%s\n", problem.c_str());
    }
    if (problems.empty()) {
        std::printf("content OK: %s\n", content.root().string().c_str());
        return 0;
    }
    std::fprintf(stderr, "%zu content problem(s)\n", problems.size());
    return 1;
}

} // namespace app
