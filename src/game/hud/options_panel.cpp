/*
 * Turns button presses and slider moves into stored settings, and stored settings back into
 * captions, slider positions, mixer volumes and the window mode. A toggle or setter writes the
 * store first, applies the value where there is something to apply here, then calls refresh(),
 * which rereads everything, so the store and not the widgets holds the current values. Services
 * and widgets are looked up at each use and skipped when absent. The one piece of state kept here
 * is the frame of the last close, which holdsKeys() reads.
 */
#include "game/hud/options_panel.h"

#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/render_quality.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/hud/controls_panel.h"
#include "game/state/keys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace game {

namespace {

// A missing store counts as an empty one, so callers can pass the service lookup straight in
// without testing it.
int storedOr(const engine::SettingsStore* store, std::string_view key, int fallback) {
    return store && store->has(key) ? store->getInt(key) : fallback;
}

// Stores from before the volume was split keep their single level for both.
int volumePercent(const engine::SettingsStore* store, std::string_view key) {
    // The split key wins, then the single level, then 100: with no music level and a single level
    // of 40 the music plays at 40. The clamp comes last, so a stored 130 reads as 100 and -5 as 0.
    return std::clamp(storedOr(store, key, storedOr(store, keys::Volume, 100)), 0, 100);
}

void setCaption(engine::Handle<engine::Text>& handle, std::string text) {
    if (auto* t = handle.get()) {
        t->text = std::move(text);
    }
}

void setSlider(engine::Handle<engine::Slider>& handle, int value) {
    if (auto* s = handle.get()) {
        s->setValue(static_cast<float>(value));
    }
}

void stepSlider(engine::Handle<engine::Slider>& handle, float delta) {
    // Adding NaN or infinity would leave the slider without a usable value, so such a step is
    // dropped.
    if (auto* s = handle.get(); s && std::isfinite(delta)) {
        s->setValue(s->value + delta);
    }
}

const char* onOff(bool on) {
    return on ? "On" : "Off";
}

} // namespace

void OptionsPanel::start() {
    applyVolumes();
    applyWindow();
    refresh();
}

void OptionsPanel::refresh() {
    const auto* store = world().services().get<engine::SettingsStore>();
    // Unlike the volumes, the look speed is not clamped here; the caption shows the number as
    // stored.
    const int look = storedOr(store, keys::LookSensitivity, 100);
    const int music = volumePercent(store, keys::MusicVolume);
    const int effects = volumePercent(store, keys::EffectsVolume);
    setSlider(lookSpeed, look);
    setSlider(musicVolume, music);
    setSlider(effectsVolume, effects);
    setCaption(lookCaption, "Look speed: " + std::to_string(look) + "%");
    setCaption(musicCaption, "Music: " + std::to_string(music) + "%");
    setCaption(effectsCaption, "Effects: " + std::to_string(effects) + "%");
    const bool inverted = storedOr(store, keys::LookInvert, 0) != 0;
    const bool full = storedOr(store, keys::FullScreen, 0) != 0;
    // The stored flag has the opposite sense to the caption: 1 shows as "Pause when offline: Off",
    // and a missing key as On.
    const bool offlineOk = storedOr(store, keys::OfflineOk, 0) == 1;
    setCaption(invertCaption, std::string("Invert look: ") + onOff(inverted));
    setCaption(fullScreenCaption, std::string("Full screen: ") + onOff(full));
    setCaption(offlineCaption, std::string("Pause when offline: ") + onOff(!offlineOk));
    static constexpr std::array<const char*, 3> kQualityNames{"Low", "Medium", "High"};
    // The array index has no bounds check of its own, so another quality level needs a name here
    // and a larger modulus in CycleQuality().
    const auto quality = engine::qualityFromStored(storedOr(store, engine::kGraphicsQualityKey, 1));
    setCaption(qualityCaption,
               std::string("Quality: ") + kQualityNames[static_cast<std::size_t>(quality)]);
}

void OptionsPanel::applyVolumes() const {
    const auto* store = world().services().get<engine::SettingsStore>();
    if (auto* audio = world().services().get<engine::AudioSystem>()) {
        // The mixer gets a fraction where the store keeps a percentage: 40 becomes 0.4.
        audio->mixer().setMusicVolume(static_cast<float>(volumePercent(store, keys::MusicVolume)) /
                                      100.0f);
        audio->mixer().setEffectsVolume(
            static_cast<float>(volumePercent(store, keys::EffectsVolume)) / 100.0f);
    }
}

void OptionsPanel::applyWindow() const {
    const auto* store = world().services().get<engine::SettingsStore>();
    const auto* render = world().services().get<engine::RenderSystem>();
    // With no stored choice the window keeps the mode it already has instead of being forced out
    // of full screen.
    if (store && store->has(keys::FullScreen) && render && render->window()) {
        render->window()->setFullscreen(store->getInt(keys::FullScreen) != 0);
    }
}

void OptionsPanel::Open() {
    // Done before the panel appears, so that settings changed elsewhere since the last time show
    // their present values.
    refresh();
    if (auto* p = panel.get()) {
        p->setActive(true);
    }
}

void OptionsPanel::Close() {
    // Hidden whether or not the panel itself is open, since holdsKeys() stays true for as long as
    // the bindings page is shown.
    if (auto* controls = getComponent<ControlsPanel>()) {
        controls->Hide();
    }
    // Only a close that really hides the panel marks the frame; Close() on a panel already closed
    // must not make holdsKeys() claim that frame's keys.
    if (auto* p = panel.get(); p && p->activeSelf()) {
        p->setActive(false);
        closedFrame_ = world().time().frameCount;
    }
}

bool OptionsPanel::holdsKeys() const {
    const auto* p = panel.get();
    const auto* controls = getComponent<ControlsPanel>();
    // The hierarchy is asked, not the panel's own flag, so a panel left on under a hidden parent
    // does not hold the keys.
    return (p && p->activeInHierarchy()) || (controls && controls->shown()) ||
           closedFrame_ == world().time().frameCount;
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
    // Must follow the write, because applyWindow() reads the mode back from the store.
    applyWindow();
    refresh();
}

void OptionsPanel::CycleQuality() {
    if (auto* store = world().services().get<engine::SettingsStore>()) {
        const auto now = engine::qualityFromStored(storedOr(store, engine::kGraphicsQualityKey, 1));
        // The level wraps round: 0 gives 1, 1 gives 2, and 2 gives 3 % 3 = 0.
        store->setInt(engine::kGraphicsQualityKey, (static_cast<int>(now) + 1) % 3);
    }
    refresh();
}

void OptionsPanel::ToggleOfflinePause() {
    if (auto* store = world().services().get<engine::SettingsStore>()) {
        // Any value but 1 counts as pausing, so a stored 5 becomes 1 at the first press and 0 at
        // the next.
        store->setInt(keys::OfflineOk, store->getInt(keys::OfflineOk) == 1 ? 0 : 1);
    }
    refresh();
}

void OptionsPanel::storePercent(std::string_view key, float percent) const {
    // NaN and infinity are refused because lround() has no defined result for them. Fractions go
    // to the nearest whole number, 62.5 to 63; the range is not checked here, and volumePercent()
    // clamps the volumes on reading.
    if (auto* store = world().services().get<engine::SettingsStore>();
        store && std::isfinite(percent)) {
        store->setInt(key, static_cast<int>(std::lround(percent)));
    }
}

void OptionsPanel::SetLookSpeed(float percent) {
    storePercent(keys::LookSensitivity, percent);
    refresh();
}

void OptionsPanel::SetMusicVolume(float percent) {
    storePercent(keys::MusicVolume, percent);
    applyVolumes();
    refresh();
}

void OptionsPanel::SetEffectsVolume(float percent) {
    storePercent(keys::EffectsVolume, percent);
    applyVolumes();
    refresh();
}

// Steps from where the slider stands now, not from the stored value; without a slider the press
// does nothing.
void OptionsPanel::StepLookSpeed(float delta) {
    stepSlider(lookSpeed, delta);
}

void OptionsPanel::StepMusicVolume(float delta) {
    stepSlider(musicVolume, delta);
}

void OptionsPanel::StepEffectsVolume(float delta) {
    stepSlider(effectsVolume, delta);
}

// closedFrame_ is not listed: it is state of the running panel, starting at -1 so that no frame
// counts as the closing one before the first close.
PROWL_COMPONENT(OptionsPanel) {
    t.field("panel", &OptionsPanel::panel)
        .field("lookSpeed", &OptionsPanel::lookSpeed)
        .field("musicVolume", &OptionsPanel::musicVolume)
        .field("effectsVolume", &OptionsPanel::effectsVolume)
        .field("lookCaption", &OptionsPanel::lookCaption)
        .field("musicCaption", &OptionsPanel::musicCaption)
        .field("effectsCaption", &OptionsPanel::effectsCaption)
        .field("invertCaption", &OptionsPanel::invertCaption)
        .field("fullScreenCaption", &OptionsPanel::fullScreenCaption)
        .field("qualityCaption", &OptionsPanel::qualityCaption)
        .field("offlineCaption", &OptionsPanel::offlineCaption)
        .op("Open", &OptionsPanel::Open)
        .op("Close", &OptionsPanel::Close)
        .op("ToggleInvert", &OptionsPanel::ToggleInvert)
        .op("ToggleFullScreen", &OptionsPanel::ToggleFullScreen)
        .op("CycleQuality", &OptionsPanel::CycleQuality)
        .op("ToggleOfflinePause", &OptionsPanel::ToggleOfflinePause)
        .op("SetLookSpeed", &OptionsPanel::SetLookSpeed)
        .op("SetMusicVolume", &OptionsPanel::SetMusicVolume)
        .op("SetEffectsVolume", &OptionsPanel::SetEffectsVolume)
        .op("StepLookSpeed", &OptionsPanel::StepLookSpeed)
        .op("StepMusicVolume", &OptionsPanel::StepMusicVolume)
        .op("StepEffectsVolume", &OptionsPanel::StepEffectsVolume);
}

} // namespace game
