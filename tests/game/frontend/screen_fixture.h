#pragma once

#include "engine/content/scene_manager.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/services/advertising.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/state/class_wide.h"
#include "support/temp_content_folder.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace frontend_test {

namespace fs = std::filesystem;

struct CountingAds : engine::Advertising {
    int interstitials = 0, rewarded = 0;
    void showBanner() override {}
    void hideBanner() override {}
    void showInterstitial() override { ++interstitials; }
    void showRewardedVideo() override { ++rewarded; }
};

// The game's own front-end scenes in a folder of their own, with empty stand-ins for the
// scenes they lead to, so a test sees which one was asked for.
class ScreenContent {
public:
    ScreenContent() {
        for (const char* scene : {"InappPurchase", "CharacterSelect", "Modes", "CutScene"}) {
            folder_.linkScene(scene);
        }
        for (const char* standIn : {"Loading", "MainMenu"}) {
            folder_.writeScene(standIn, R"({"objects": []})");
        }
    }
    const fs::path& root() const { return folder_.root(); }

private:
    test_support::TempContentFolder folder_{"screen_test"};
};

// One front-end scene running headless with a fresh store; taps land where the player would
// tap, on the laid-out button.
struct Screen {
    static constexpr float kFrame = 1.0f / 16.0f;

    engine::MemorySettingsStore store;
    CountingAds ads;
    ScreenContent content;
    std::unique_ptr<engine::Runtime> runtime;

    explicit Screen(const std::string& scene, const std::map<std::string, int>& keys = {}) {
        for (const auto& [k, v] : keys) {
            store.setInt(k, v);
        }
        engine::RuntimeOptions options;
        options.contentRoot = content.root();
        options.settings = &store;
        runtime = std::make_unique<engine::Runtime>(options);
        runtime->world().services().provide<engine::Advertising>(&ads);
        if (!runtime->scenes().loadNow(scene)) {
            throw std::runtime_error("cannot load " + scene);
        }
        frames(2);
    }
    ~Screen() {
        runtime.reset();
        game::resetClassWideFields();
    }

    engine::World& world() { return runtime->world(); }
    const std::string& scene() { return runtime->scenes().activeScene(); }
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
    std::string text(std::string_view path) {
        auto* t = at(path).getComponentInChildren<engine::Text>(true);
        return t ? t->text : "<no text>";
    }
    template <class F> void frameWith(F&& feed) {
        runtime->setInputFeed([&](engine::Input& input) { feed(input); });
        runtime->frame(kFrame);
        runtime->setInputFeed(nullptr);
    }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            runtime->frame(dt);
        }
    }
    // A press and release in the middle of a shown button; throws when it is not on screen.
    void tap(std::string_view path) {
        auto* ui = engine::UiSystem::of(world());
        ui->relayout();
        const auto rect = ui->screenRect(at(path));
        if (!rect) {
            throw std::runtime_error(std::string(path) + " is not on screen");
        }
        const engine::Vec2 middle{rect->x + rect->width / 2.0f, rect->y + rect->height / 2.0f};
        frameWith([&](engine::Input& in) {
            in.movePointer(middle);
            in.pointerDown(0);
        });
        frameWith([&](engine::Input& in) {
            in.movePointer(middle);
            in.pointerUp(0);
        });
    }
    // A finger's drag across a shown element by `dx` pixels, in small steps, then lifted.
    void swipe(std::string_view path, float dx) {
        auto* ui = engine::UiSystem::of(world());
        ui->relayout();
        const auto rect = ui->screenRect(at(path));
        if (!rect) {
            throw std::runtime_error(std::string(path) + " is not on screen");
        }
        engine::Vec2 p{rect->x + rect->width / 2.0f, rect->y + rect->height / 2.0f};
        frameWith([&](engine::Input& in) { in.touchDown(1, p); });
        for (int i = 0; i < 8; ++i) {
            p.x += dx / 8.0f;
            frameWith([&](engine::Input& in) { in.touchMove(1, p); });
        }
        frameWith([&](engine::Input& in) { in.touchUp(1, p); });
    }
    void key(std::string_view name) {
        frameWith([&](engine::Input& in) { in.pressKey(name); });
        runtime->input().releaseKey(name);
        runtime->frame(kFrame);
    }
};

} // namespace frontend_test
