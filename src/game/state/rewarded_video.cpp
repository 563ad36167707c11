/*
 * Turns a finished video into one stored flag; clearing the skip request lets the next video earn
 * coins.
 */
#include "game/state/rewarded_video.h"

#include "engine/settings/settings_store.h"
#include "game/state/keys.h"

namespace game {

void onRewardedVideoCompleted(engine::SettingsStore& store) {
    if (store.getInt(keys::Skip) == 1) {
        store.setInt(keys::YesSkip, 1);
        store.setInt(keys::Skip, 0);
    } else {
        store.setInt(keys::WatchYes, 1);
    }
}

} // namespace game
