/*
 * Pays coins for watched videos and runs the lock that follows a full window, keeping its progress
 * in the settings store. A screen calls runFreeCoins once a frame: it credits a waiting video
 * first and checks the lock second, so the third video disables the button in the same frame.
 */
#include "game/frontend/free_coins.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/services/reward_timer.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/state/keys.h"

namespace game {

bool FreeCoins::CoinSystem() {
    if (store_.getInt(keys::watchv) >= kVideosPerWindow) {
        return false;
    }
    store_.setInt(keys::TotalScore, store_.getInt(keys::TotalScore) + kCoinsPerVideo);
    const int watched = store_.getInt(keys::watchv) + 1;
    store_.setInt(keys::watchv, watched);
    engine::log("free");
    // With the count at 2, this video makes it 3: the lock flag goes up and the end time, 24 hours
    // from now, is stored as text.
    if (watched == kVideosPerWindow) {
        store_.setInt(keys::watchtime, 1);
        const std::string end = engine::formatLocalTime(clock_.now() + std::chrono::hours(24));
        store_.setString(keys::Firstdate, end);
        engine::log(end);
    }
    return true;
}

FreeCoins::View FreeCoins::StopWatchVideo() {
    View view;
    const auto end = engine::parseLocalTime(store_.getString(keys::Firstdate));
    const auto now = clock_.now();
    if (store_.getInt(keys::watchtime) == 1) {
        view.countdownShown = true;
        view.buttonInteractable = false;
        const auto left = end ? std::chrono::duration_cast<std::chrono::seconds>(*end - now)
                              : std::chrono::seconds(0);
        view.countdown = engine::countdownText(left);
    }
    // Runs after the countdown is built, so an expired lock discards that view and the button is
    // usable in this very frame. An end equal to now counts as passed.
    if (!store_.getString(keys::Firstdate).empty() &&
        store_.getInt(keys::watchv) == kVideosPerWindow && (!end || *end <= now)) {
        // An unreadable end time would lock the button for good: treat it as passed.
        store_.setInt(keys::watchv, 0);
        store_.setInt(keys::watchtime, 0);
        store_.setString(keys::Firstdate, "");
        view = View{};
    }
    return view;
}

void FreeCoins::creditCompletedVideo() {
    // The flag is cleared before crediting, so the next frame cannot pay again. A video that
    // arrives with the window full uses up the flag without adding coins.
    if (store_.getInt(keys::WatchYes) == 1) {
        store_.setInt(keys::WatchYes, 0);
        CoinSystem();
    }
}

void runFreeCoins(engine::World& world, engine::Text* countdown, engine::GameObject* button) {
    auto* store = world.services().get<engine::SettingsStore>();
    auto* clock = world.services().get<engine::LocalClock>();
    if (!store || !clock) {
        return;
    }
    FreeCoins coins(*store, *clock);
    coins.creditCompletedVideo();
    const FreeCoins::View view = coins.StopWatchVideo();
    if (countdown) {
        countdown->gameObject().setActive(view.countdownShown);
        countdown->text = view.countdown;
    }
    if (auto* b = button ? button->getComponent<engine::Button>() : nullptr) {
        b->interactable = view.buttonInteractable;
    }
}

} // namespace game
