/*
 * Runs two loading screens, each as a coroutine started in awake(). Each one starts an
 * asynchronous scene load, then once per frame turns the operation's progress into a bar value and
 * writes it to whichever widgets are set. When the operation is done, the loop ends and the
 * loading object is switched off. The first picks its scene from saved settings, while the second
 * loads a fixed scene and changes a picture partway.
 */
#include "game/frontend/loading_scene.h"

#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/services/platform.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/state/keys.h"
#include "game/state/services.h"

#include <algorithm>
#include <cmath>

namespace game {

// A progress of 0.45 gives 0.5, and from 0.9 upward the bar is full, even if the operation is not
// done yet.
float loadingBarValue(float engineProgress) {
    return std::clamp(engineProgress / 0.9f, 0.0f, 1.0f);
}

std::string nextSceneAfterLoading(int tutorial, const std::string& storedScene,
                                  const std::string& ownScene) {
    // Only these two names are accepted, so an empty or unknown stored value falls back to the
    // screen's own scene instead of being loaded.
    if (tutorial != 0 && (storedScene == "CutScene" || storedScene == "MainScene")) {
        return storedScene;
    }
    return ownScene;
}

namespace {

std::string percentText(float p) {
    // Rounds to the nearest whole number, so 0.456 gives "46"; a plain cast would cut it to 45.
    return std::to_string(static_cast<int>(std::lround(100.0f * p)));
}

} // namespace

void loadingscene::awake() {
    startCoroutine(load());
}

engine::Task loadingscene::load() {
    if (auto* t = version.get()) {
        if (auto* platform = world().services().get<engine::Platform>()) {
            t->text = "v" + platform->version();
        }
    }
    // Without a store, levelName keeps the value it already had.
    if (auto* store = service<engine::SettingsStore>(*this, "settings")) {
        levelName = nextSceneAfterLoading(store->getInt(keys::Tutorial),
                                          store->getString(keys::Scene), levelName);
    }
    auto* scenes = service<engine::SceneManager>(*this, "scene");
    if (!scenes) {
        co_return;
    }
    const auto op = scenes->loadSceneAsync(levelName);
    op->staticScreen = true; // the screen moves only with the bar
    while (!op->isDone) {
        shown_ = std::max(shown_, loadingBarValue(op->progress));
        if (auto* s = loadingSlider.get()) {
            s->setValue(shown_);
        }
        if (auto* i = Loadingimg.get()) {
            i->fillAmount = shown_;
        }
        if (auto* t = progresstext.get()) {
            t->text = percentText(shown_);
        }
        // Hands control back to the engine each round; without it the loop would spin inside a
        // single frame.
        co_await engine::nextFrame();
    }
    engine::log("Loading complete");
    if (auto* o = loadobj.get()) {
        o->setActive(false);
    }
}

void loadingscene12::awake() {
    startCoroutine(load());
}

engine::Task loadingscene12::load() {
    // Overwrites any levelName set through the registered field.
    levelName = "MainScene";
    auto* scenes = service<engine::SceneManager>(*this, "scene");
    if (!scenes) {
        co_return;
    }
    const auto op = scenes->loadSceneAsync(levelName, true);
    op->staticScreen = true;
    float shown = 0.0f;
    while (!op->isDone) {
        shown = std::max(shown, loadingBarValue(op->progress));
        if (auto* s = progressSlider.get()) {
            s->setValue(shown);
            // Reached at an engine progress of about 0.36, since 0.36 / 0.9 is 0.4. The value is
            // read back from the slider, so without a slider the picture does not change.
            if (s->value >= 0.4f) {
                if (auto* p = panel.get()) {
                    p->sprite = loadingSecondImage;
                }
            }
        }
        if (auto* t = progressText.get()) {
            t->text = percentText(shown);
        }
        co_await engine::nextFrame();
    }
    engine::log("Loading complete");
    if (auto* o = loadobj.get()) {
        o->setActive(false);
    }
}

PROWL_COMPONENT(loadingscene) {
    t.field("version", &loadingscene::version)
        .field("loadobj", &loadingscene::loadobj)
        .field("levelName", &loadingscene::levelName)
        .field("progresstext", &loadingscene::progresstext)
        .field("Loadingimg", &loadingscene::Loadingimg)
        .field("loadingSlider", &loadingscene::loadingSlider);
}

PROWL_COMPONENT(loadingscene12) {
    t.field("loadobj", &loadingscene12::loadobj)
        .field("levelName", &loadingscene12::levelName)
        .field("progressSlider", &loadingscene12::progressSlider)
        .field("progressText", &loadingscene12::progressText)
        .field("panel", &loadingscene12::panel)
        .field("loadingSecondImage", &loadingscene12::loadingSecondImage);
}

} // namespace game
