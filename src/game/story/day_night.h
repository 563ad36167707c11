#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/state/night_switch.h"

#include <vector>

namespace engine {
class Image;
}

namespace game {

// Swaps the day set for the night set, and the player's camera for the night camera, when the
// player sleeps. It keeps no clock: day and night change only on request.
class DayNight : public engine::Component, public NightSwitch {
public:
    engine::Handle<engine::GameObject> Day;
    engine::Handle<engine::GameObject> Night;
    std::vector<engine::Handle<engine::GameObject>> Cams{3};
    engine::Handle<engine::GameObject> MainCam;
    engine::Handle<engine::GameObject> NightCam;
    bool startFlow = true;
    // A full-screen picture faded out after each switch, so the light never jumps at once.
    engine::Handle<engine::Image> fade;
    float fadeSeconds = 1.2f;

    void update() override;
    void startNight() override;
    void startDay() override;

private:
    void chooseMainCam();
    void startFade();
    void show(const engine::Handle<engine::GameObject>& object, bool shown);
};

} // namespace game
