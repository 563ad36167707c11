#include "game/hud/options_panel.h"

#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/state/keys.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

int percentOr100(const engine::SettingsStore* store, std::string_view key) {
    return store && store->has(key) ? store->getInt(key) : 100;
}

} // namespace

void OptionsPanel::start() {
    applyVolume();
    applyWindow();
    refresh();
}

void OptionsPanel::refresh() {
    const auto* store = world().services().get<engine::SettingsStore>();
    if (auto* s = lookSpeed.get()) {
        s->setValue(static_cast<float>(percentOr100(store, keys::LookSensitivity)));
    }
    if (auto* s = volume.get()) {
        s->setValue(static_cast<float>(percentOr100(store, keys::Volume)));
    }
    const bool inverted = store && store->getInt(keys::LookInvert) != 0;
    const bool full = store && store->getInt(keys::FullScreen) != 0;
    if (auto* t = invertCaption.get()) {
        t->text = inverted ? "Invert look: On" : "Invert look: Off";
    }
    if (auto* t = fullScreenCaption.get()) {
        t->text = full ? "Full screen: On" : "Full screen: Off";
    }
}

void OptionsPanel::applyVolume() const {
    const auto* store = world().services().get<engine::SettingsStore>();
    if (auto* audio = world().services().get<engine::AudioSystem>()) {
        audio->mixer().setMasterVolume(
            static_cast<float>(std::clamp(percentOr100(store, keys::Volume), 0, 100)) / 100.0f);
    }
}

void OptionsPanel::applyWindow() const {
    const auto* store = world().services().get<engine::SettingsStore>();
    const auto* render = world().services().get<engine::RenderSystem>();
    if (store && store->has(keys::FullScreen) && render && render->window()) {
        render->window()->setFullscreen(store->getInt(keys::FullScreen) != 0);
    }
}

void OptionsPanel::Open() {
    refresh();
    if (auto* p = panel.get()) {
        p->setActive(true);
    }
}

void OptionsPanel::Close() {
    if (auto* p = panel.get()) {
        p->setActive(false);
    }
}

void OptionsPanel::ToggleInvert() {
    if (auto* store = world().services().get<engine::SettingsStore>()) {
        store->setInt(keys::LookInvert, store->getInt(keys::LookInvert) != 0 ? 0 : 1);
    }
    refresh();
}

void OptionsPanel::ToggleFullScreen() {
    if (auto* store = world().services().get<engine::SettingsStore>()) {
        store->setInt(keys::FullScreen, store->getInt(keys::FullScreen) != 0 ? 0 : 1);
    }
    applyWindow();
    refresh();
}

void OptionsPanel::SetLookSpeed(float percent) {
    if (auto* store = world().services().get<engine::SettingsStore>();
        store && std::isfinite(percent)) {
        store->setInt(keys::LookSensitivity, static_cast<int>(std::lround(percent)));
    }
}

void OptionsPanel::SetVolume(float percent) {
    if (auto* store = world().services().get<engine::SettingsStore>();
        store && std::isfinite(percent)) {
        store->setInt(keys::Volume, static_cast<int>(std::lround(percent)));
    }
    applyVolume();
}

PROWL_COMPONENT(OptionsPanel) {
    t.field("panel", &OptionsPanel::panel)
        .field("lookSpeed", &OptionsPanel::lookSpeed)
        .field("volume", &OptionsPanel::volume)
        .field("invertCaption", &OptionsPanel::invertCaption)
        .field("fullScreenCaption", &OptionsPanel::fullScreenCaption)
        .op("Open", &OptionsPanel::Open)
        .op("Close", &OptionsPanel::Close)
        .op("ToggleInvert", &OptionsPanel::ToggleInvert)
        .op("ToggleFullScreen", &OptionsPanel::ToggleFullScreen)
        .op("SetLookSpeed", &OptionsPanel::SetLookSpeed)
        .op("SetVolume", &OptionsPanel::SetVolume);
}

} // namespace game
