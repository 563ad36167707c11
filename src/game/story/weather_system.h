#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"

namespace game {

// Snowfall in a rhythm: hidden for `delay` seconds, then shown over the player for `delay` + 5
// seconds, placed once per cycle. The cycle stops for good once the player is gone.
class WeatherSystem : public engine::Component {
public:
    engine::Handle<engine::GameObject> snow;
    float delay = 20.0f;
    engine::Handle<engine::GameObject> player;

    void start() override;
    void startCounter();

private:
    engine::Task wait();
};

} // namespace game
