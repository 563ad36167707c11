/*
 * Sends the player from the mode screen on to the "Loading" scene and keeps the free-roam lock, a
 * string in the settings store. Modes draws the lock once in start() and records the chosen mode
 * just before it changes scene. watchvideo has to sit on the same object as Modes: each finds the
 * other through gameObject(), Modes to pass on a request and watchvideo to open the lock.
 */
#include "game/frontend/modes.h"

#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/settings/settings_store.h"
#include "game/state/keys.h"
#include "game/state/require.h"
#include "game/state/services.h"

namespace game {

namespace {

// Without a scene service the call does nothing and the current screen stays.
void loadScene(const engine::Component& self, const char* scene) {
    if (auto* scenes = service<engine::SceneManager>(self, "scene")) {
        scenes->loadScene(scene);
    }
}

} // namespace

void Modes::start() {
    auto* store = service<engine::SettingsStore>(*this, "settings");
    if (!store) {
        return;
    }
    // Quest 17 or later stores the unlock. Quest 16 leaves the stored string alone, so an unlock
    // written by ifVideoWatched() still holds for a player early in the career.
    if (store->getInt(keys::Quest) >= kFreeModeQuest) {
        store->setString(keys::FreeModeLock, "unlocked");
    }
    // Read back after the write above, so a lock opened just now hides its image at once. Any
    // string other than "unlocked" counts as locked.
    require(lockImage, *this, "lockImage")
        .setActive(store->getString(keys::FreeModeLock) != "unlocked");
}

void Modes::startLevel(int freeMode, const char* said) {
    if (auto* store = service<engine::SettingsStore>(*this, "settings")) {
        // The mode goes into the store before the scene is asked for. With no store the scene
        // still loads, but the choice is not recorded.
        store->setInt(keys::FreeMode, freeMode);
    }
    engine::log(said);
    loadScene(*this, "Loading");
}

void Modes::playCareerMode() {
    startLevel(0, "Career Mode");
}

void Modes::playFreeMode() {
    startLevel(1, "Free Mode");
}

void Modes::showCnvFreeMode() {
    require(CnvFreeMode, *this, "CnvFreeMode").setActive(true);
}

void Modes::hideCnvFreeMode() {
    require(CnvFreeMode, *this, "CnvFreeMode").setActive(false);
}

void Modes::watchVideo() {
    requireComponent<watchvideo>(gameObject(), *this, "watchvideo").watchVideo();
}

void watchvideo::start() {
    if (auto* scenes = world().services().get<engine::SceneManager>()) {
        levelname = scenes->activeScene();
    }
}

void watchvideo::watchVideo() {
    ShowAd("rewardedVideo");
}

// The zone name is ignored: every request swaps `notwac` for `notvidoe`, and close() then hides
// both.
void watchvideo::ShowAd(std::string /*zone*/) {
    require(notvidoe, *this, "notvidoe").setActive(true);
    require(notwac, *this, "notwac").setActive(false);
}

void watchvideo::close() {
    require(notvidoe, *this, "notvidoe").setActive(false);
    require(notwac, *this, "notwac").setActive(false);
}

void watchvideo::ifVideoWatched() {
    // The lock image and the free-mode canvas are handles of Modes, so they are reached through
    // that component.
    auto& modes = requireComponent<Modes>(gameObject(), *this, "Modes");
    require(modes.CnvFreeMode, modes, "CnvFreeMode").setActive(false);
    require(modes.lockImage, modes, "lockImage").setActive(false);
    if (auto* store = service<engine::SettingsStore>(*this, "settings")) {
        // Stored before the scene loads, so that a Modes component starting there reads the lock
        // as open.
        store->setString(keys::FreeModeLock, "unlocked");
    }
    loadScene(*this, "Modes");
}

void watchvideo::ifVideoNotWatched() {
    loadScene(*this, "Loading");
}

PROWL_COMPONENT(Modes) {
    t.field("CnvFreeMode", &Modes::CnvFreeMode)
        .field("lockImage", &Modes::lockImage)
        .op("playCareerMode", &Modes::playCareerMode)
        .op("playFreeMode", &Modes::playFreeMode)
        .op("showCnvFreeMode", &Modes::showCnvFreeMode)
        .op("hideCnvFreeMode", &Modes::hideCnvFreeMode)
        .op("watchVideo", &Modes::watchVideo);
}

PROWL_COMPONENT(watchvideo) {
    t.field("notvidoe", &watchvideo::notvidoe)
        .field("notwac", &watchvideo::notwac)
        .op("watchVideo", &watchvideo::watchVideo)
        .op("ShowAd", &watchvideo::ShowAd)
        .op("close", &watchvideo::close)
        .op("ifVideoWatched", &watchvideo::ifVideoWatched)
        .op("ifVideoNotWatched", &watchvideo::ifVideoNotWatched);
}

} // namespace game
