#pragma once

#include "engine/services/local_clock.h"

#include <string>

namespace engine {
class GameObject;
class SettingsStore;
class Text;
class World;
} // namespace engine

namespace game {

// The free-coins cycle shared by the main menu and the mode selection screen: up to three
// credited rewarded videos of 100 coins, then the button locks until a day after the third.
// Everything lives in the stored settings, so the lock survives a restart.
class FreeCoins {
public:
    static constexpr int kCoinsPerVideo = 100;
    static constexpr int kVideosPerWindow = 3;

    // What the screen shows of the cycle after a step.
    struct View {
        bool countdownShown = false;
        std::string countdown; // "2:5:9"
        bool buttonInteractable = true;
    };

    FreeCoins(engine::SettingsStore& store, const engine::LocalClock& clock)
        : store_(store), clock_(clock) {}

    // Credits one completed video unless the window is full; true when coins were added.
    bool CoinSystem();
    // The cooldown check of every frame.
    View StopWatchVideo();
    // The stored "WatchYes" hand-off: credit a completed video at most once.
    void creditCompletedVideo();

private:
    engine::SettingsStore& store_;
    const engine::LocalClock& clock_;
};

// A screen's frame of the cycle: credits a completed video, then shows the cooldown on the
// screen's countdown text and free-coins button (either may be missing).
void runFreeCoins(engine::World& world, engine::Text* countdown, engine::GameObject* button);

} // namespace game
