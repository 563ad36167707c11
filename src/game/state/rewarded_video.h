#pragma once

namespace engine {
class SettingsStore;
}

namespace game {

// What a completed rewarded video leaves for the screens to act on: a waiting level skip is
// confirmed ("YesSkip"), otherwise the coins are owed ("WatchYes"). The screens poll and clear
// those keys each frame.
void onRewardedVideoCompleted(engine::SettingsStore& store);

} // namespace game
