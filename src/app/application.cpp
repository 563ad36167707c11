#include "app/application.h"

#include "engine/content/content_library.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/settings/settings_commit_system.h"
#include "engine/settings/settings_path.h"
#include "engine/settings/sqlite_settings_store.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace app {

namespace {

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

} // namespace

struct Application::Parts {
    engine::World world;
    std::unique_ptr<engine::SettingsStore> settings;
    std::unique_ptr<engine::SettingsCommitSystem> commit;
    std::unique_ptr<engine::ContentLibrary> content;
    std::unique_ptr<engine::SceneManager> scenes;
};

Application::Application(Options options) : options_(std::move(options)) {}

Application::~Application() {
    if (parts_) {
        // Scene objects go before the services they use.
        parts_->world.unloadScene();
        parts_->world.removeSystem(parts_->commit.get());
        parts_->settings->commit();
    }
}

int Application::run() {
    parts_ = std::make_unique<Parts>();
    auto& p = *parts_;
    auto& world = p.world;

    const auto seed = options_.seedGiven
                          ? options_.seed
                          : static_cast<std::uint64_t>(
                                std::chrono::steady_clock::now().time_since_epoch().count());
    world.random().reseed(seed);

    const std::string settingsPath = options_.settingsPath.empty()
                                         ? engine::defaultSettingsPath().string()
                                         : options_.settingsPath;
    p.settings = std::make_unique<engine::SqliteSettingsStore>(settingsPath);
    world.services().provide<engine::SettingsStore>(p.settings.get());
    p.commit = std::make_unique<engine::SettingsCommitSystem>(*p.settings);
    for (const auto& [key, value] : options_.sets) {
        applySetting(*p.settings, key, value);
    }
    p.settings->commit();

    p.content = std::make_unique<engine::ContentLibrary>(contentRoot(options_));
    world.services().provide<engine::ContentLibrary>(p.content.get());
    world.services().provide<engine::ObjectFactory>(p.content.get());
    p.scenes = std::make_unique<engine::SceneManager>(world, *p.content);
    world.addSystem(p.commit.get());

    if (!p.scenes->loadNow(options_.scene)) {
        std::fprintf(stderr, "prowl: the scene '%s' could not be loaded (see above)\n",
                     options_.scene.c_str());
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (long long frame = 0; !options_.frames || frame < *options_.frames; ++frame) {
        float dt;
        if (options_.frameTime) {
            dt = *options_.frameTime;
        } else {
            const auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        world.step(dt);
    }
    return 0;
}

int checkContent(const Options& options) {
    engine::ContentLibrary library(contentRoot(options));
    const auto problems = library.checkAll();
    for (const auto& p : problems) {
        std::fprintf(stderr, "%s\n", p.c_str());
    }
    if (problems.empty()) {
        std::printf("content OK: %s\n", library.root().string().c_str());
        return 0;
    }
    std::fprintf(stderr, "%zu content problem(s)\n", problems.size());
    return 1;
}

} // namespace app
