/*
 * Repeats a snowfall cycle around the active player: startCounter() hides the snow and starts
 * wait(), which shows it and finally calls startCounter() again. With the default delay that is 20
 * seconds hidden and 25 shown.
 */
#include "game/story/weather_system.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/state/level_events.h"
#include "game/state/require.h"

namespace game {

void WeatherSystem::start() {
    // The level driver beside it knows the selected animal.
    auto& level = requireComponent<LevelEvents>(gameObject(), *this, "WeatherSystem");
    player = level.activePlayer().handle();
    startCounter();
}

void WeatherSystem::startCounter() {
    require(snow, *this, "snow").setActive(false);
    startCoroutine(wait());
}

engine::Task WeatherSystem::wait() {
    co_await engine::waitForSeconds(delay);
    // Looked up after the wait, since either object may have gone in the meantime.
    const engine::GameObject* cat = player.get();
    engine::GameObject* fall = snow.get();
    if (!cat || !fall) {
        co_return;
    }
    const engine::Vec3 at = cat->transform().position();
    engine::Transform& t = fall->transform();
    // Takes the player's place but keeps the snow's own height.
    t.setPosition({at.x, t.position().y, at.z});
    fall->setActive(true);
    co_await engine::waitForSeconds(delay + 5.0f);
    startCounter();
}

PROWL_COMPONENT(WeatherSystem) {
    t.field("snow", &WeatherSystem::snow).field("delay", &WeatherSystem::delay).atLeast(0.0f);
}

} // namespace game
