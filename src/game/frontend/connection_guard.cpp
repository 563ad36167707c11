/*
 * Keeps a single guard alive across scenes and sets the world's time scale on every update from
 * the connection and the menu pause. A time scale set elsewhere therefore lasts only until the
 * next update.
 */
#include "game/frontend/connection_guard.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/services/advertising.h"
#include "engine/services/platform.h"
#include "engine/settings/settings_store.h"
#include "game/state/keys.h"

namespace game {

void ConnectionGuardC::awake() {
    // The menu scene is opened again after a reset: the guard already kept stays the only one.
    for (auto* other : world().findObjectsOfType<ConnectionGuardC>(true)) {
        // A guard already destroyed does not count, so the new one can take its place.
        if (other != this && !other->destroyed()) {
            world().destroy(gameObject());
            // Keeps the surplus guard from acting alongside the one that stays.
            setEnabled(false);
            return;
        }
    }
    world().dontDestroyOnLoad(gameObject());
}

void ConnectionGuardC::onEnable() {
    // Only the first enabling clears the menu pause; enabling the guard again later leaves it as
    // it is.
    if (!enabledOnce_) {
        enabledOnce_ = true;
        new_check = false;
    }
}

bool ConnectionGuardC::pauseOff() const {
    if (offlinePauseOff) {
        return true;
    }
    auto* store = world().services().get<engine::SettingsStore>();
    return store && store->getInt(keys::OfflineOk) == 1;
}

void ConnectionGuardC::update() {
    auto* platform = world().services().get<engine::Platform>();
    // Without a platform service the game counts as online.
    const bool online = !platform || platform->online() || pauseOff();
    auto* notice = Internet_canvas.get();
    if (online) {
        if (notice) {
            notice->setActive(false);
        }
        world().setTimeScale(new_check ? 0.0f : 1.0f);
        return;
    }
    // Going offline drops the menu pause, so time runs at 1 once back online unless `new_check` is
    // set again.
    new_check = false;
    world().setTimeScale(0.0f);
    if (notice) {
        notice->setActive(true);
    }
    if (auto* ads = world().services().get<engine::Advertising>()) {
        ads->hideBanner();
    }
}

void ConnectionGuardC::PlayOffline() {
    if (auto* store = world().services().get<engine::SettingsStore>()) {
        store->setInt(keys::OfflineOk, 1);
    } else {
        offlinePauseOff = true;
    }
    // Applies the choice at once, hiding the notice and restarting time without waiting for the
    // next frame.
    update();
}

PROWL_COMPONENT(ConnectionGuardC) {
    t.field("Internet_canvas", &ConnectionGuardC::Internet_canvas)
        .op("PlayOffline", &ConnectionGuardC::PlayOffline);
}

} // namespace game
