#pragma once

#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/services/advertising.h"
#include "engine/services/analytics.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/quest/quest_manager.h"
#include "game/quest/quests.h"
#include "game/state/class_wide.h"
#include "game/state/keys.h"
#include "support/temp_content_folder.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace quest_test {

namespace fs = std::filesystem;

// Advert requests, answered by nothing: a test decides when a video completes.
struct RecordingAds : engine::Advertising {
    int banners = 0, interstitials = 0, rewarded = 0;
    void showBanner() override { ++banners; }
    void hideBanner() override {}
    void showInterstitial() override { ++interstitials; }
    void showRewardedVideo() override { ++rewarded; }
};

struct RecordingAnalytics : engine::Analytics {
    struct Event {
        std::string sink, name;
        Parameters parameters;
    };
    std::vector<Event> events;
    void customEvent(std::string_view name, const Parameters& p) override {
        events.push_back({"custom", std::string(name), p});
    }
    void logEvent(std::string_view name, std::string_view parameter, int value) override {
        events.push_back({"service", std::string(name), {{std::string(parameter), value}}});
    }
};

// A content folder for one test: the game's models and templates, the level scene (as shipped
// or edited), and a small "Loading" scene so a load of it can be seen to happen.
class ContentFolder {
public:
    explicit ContentFolder(const std::function<void(nlohmann::json&)>& editLevel = {})
        : folder_("level_test") {
        if (editLevel) {
            std::ifstream in(folder_.game() / "scenes" / "MainScene.json");
            nlohmann::json level = nlohmann::json::parse(in);
            editLevel(level);
            folder_.writeScene("MainScene", level.dump(1));
        } else {
            folder_.linkScene("MainScene");
        }
        folder_.writeScene("Loading", R"({"objects": []})");
    }
    const fs::path& root() const { return folder_.root(); }

private:
    test_support::TempContentFolder folder_;
};

// The level scene running headless with a fresh store, recorded adverts and analytics, and a
// frame time that is exact in binary so waits land on whole frames.
struct Level {
    static constexpr float kFrame = 1.0f / 16.0f;

    engine::MemorySettingsStore store;
    RecordingAds ads;
    RecordingAnalytics analytics;
    ContentFolder content;
    std::unique_ptr<engine::Runtime> runtime;

    explicit Level(const std::map<std::string, int>& keys = {{"Tutorial", 1}},
                   const std::function<void(nlohmann::json&)>& editLevel = {})
        : content(editLevel) {
        for (const auto& [k, v] : keys) {
            store.setInt(k, v);
        }
        engine::RuntimeOptions options;
        options.contentRoot = content.root();
        options.settings = &store;
        runtime = std::make_unique<engine::Runtime>(options);
        runtime->world().services().provide<engine::Advertising>(&ads);
        runtime->world().services().provide<engine::Analytics>(&analytics);
        runtime->world().random().reseed(11);
        loaded = runtime->scenes().loadNow("MainScene");
    }
    ~Level() {
        runtime.reset();
        // Class-wide fields outlive scenes; a level leaves them as a fresh run has them, but for
        // the failure count, which tests of failures across levels count on.
        const int failures = game::QuestManager::skip;
        game::resetClassWideFields();
        game::QuestManager::skip = failures;
    }

    bool loaded = false;

    engine::World& world() { return runtime->world(); }
    game::QuestManager& qm() { return *world().findObjectOfType<game::QuestManager>(true); }
    game::Quests& quests() { return *qm().getComponent<game::Quests>(); }
    const std::string& scene() { return runtime->scenes().activeScene(); }

    // An object by its path from the scene's roots ("canvas/panel"), shown or not.
    engine::GameObject& at(std::string_view path) {
        engine::GameObject* o = world().findByPath(path);
        if (!o) {
            throw std::runtime_error("no object " + std::string(path));
        }
        return *o;
    }
    bool shown(std::string_view path) { return at(path).activeSelf(); }
    // On screen: shown through every parent and laid out on a shown canvas.
    bool visible(std::string_view path) {
        auto* ui = engine::UiSystem::of(world());
        return ui && ui->relayout().find(at(path)) >= 0;
    }

    void frame() { runtime->frame(kFrame); }
    // One frame in which the key named goes down.
    void frameWithKey(std::string_view key) {
        runtime->setInputFeed([key](engine::Input& input) { input.pressKey(key); });
        frame();
        runtime->setInputFeed(nullptr);
        runtime->input().releaseKey(key);
    }
    // Text of the first UI text at or under an object.
    std::string text(std::string_view path) {
        auto* t = at(path).getComponentInChildren<engine::Text>(true);
        return t ? t->text : "<no text>";
    }
    // Replaces the quest in force with these objectives, as if the table held them.
    void objectives(const std::vector<std::pair<std::string, int>>& list) {
        auto& entry = quests().allQuests.at(static_cast<std::size_t>(qm().questId));
        entry.targets.clear();
        for (const auto& [name, amount] : list) {
            entry.targets.push_back({name, name, amount});
        }
        qm().getQuest(qm().questId);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }
    // Game seconds at the current time scale.
    void seconds(double s) {
        const float scale = world().time().timeScale;
        frames(static_cast<int>(s / (kFrame * scale) + 0.5));
    }
};

} // namespace quest_test
