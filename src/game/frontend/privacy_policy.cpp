/*
 * Holds the loading bar back until a consent flag is stored. awake() goes straight to startBar()
 * when the flag is already 1; otherwise the screen stays until AcceptPolicy() stores it and takes
 * the same path, or Exit() asks the platform to quit.
 */
#include "game/frontend/privacy_policy.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/services/platform.h"
#include "engine/settings/settings_store.h"
#include "game/frontend/loadin_bar_main_menu.h"
#include "game/state/keys.h"
#include "game/state/require.h"
#include "game/state/services.h"

namespace game {

void PrivacyPolicy::awake() {
    auto* store = service<engine::SettingsStore>(*this, "settings");
    // A missing store counts as not accepted, so the player is asked.
    const int accepted = store ? store->getInt(keys::PrivacyPolicy) : 0;
    engine::log("PrivacyPolicy " + std::to_string(accepted));
    if (accepted == 1) {
        startBar();
    }
}

void PrivacyPolicy::startBar() {
    auto& canvas = require(LoadingCanvas, *this, "LoadingCanvas");
    canvas.setActive(true);
    requireComponent<loadinBarMainMenu>(canvas, *this, "LoadingCanvas").setEnabled(true);
    // Switched off last, once the canvas that takes over is active and its bar enabled.
    gameObject().setActive(false);
}

void PrivacyPolicy::AcceptPolicy() {
    // Without a store the bar still starts, but the acceptance is not kept.
    if (auto* store = service<engine::SettingsStore>(*this, "settings")) {
        store->setInt(keys::PrivacyPolicy, 1);
    }
    startBar();
}

void PrivacyPolicy::Exit() {
    if (auto* platform = service<engine::Platform>(*this, "platform")) {
        platform->quit();
    }
}

PROWL_COMPONENT(PrivacyPolicy) {
    t.field("LoadingCanvas", &PrivacyPolicy::LoadingCanvas)
        .op("AcceptPolicy", &PrivacyPolicy::AcceptPolicy)
        .op("Exit", &PrivacyPolicy::Exit);
}

} // namespace game
