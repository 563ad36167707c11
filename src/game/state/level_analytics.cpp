/*
 * Sends one level event to both analytics sinks with the same number, or to neither when the
 * settings or analytics service is absent.
 */
#include "game/state/level_analytics.h"

#include "engine/services/analytics.h"
#include "engine/settings/settings_store.h"
#include "game/state/keys.h"
#include "game/state/services.h"

namespace game {

void reportLevelEvent(const engine::Component& self, std::string_view key, std::string_view event) {
    auto* store = service<engine::SettingsStore>(self, "settings");
    auto* analytics = service<engine::Analytics>(self, "analytics");
    if (!store || !analytics) {
        return;
    }
    // A stored quest of 2 is reported as 3.
    const int n = store->getInt(keys::Quest) + 1;
    analytics->customEvent("Story_Mode_Level", {{std::string(key), n}});
    analytics->logEvent(event, "Story_Mode_Level", n);
}

} // namespace game
