#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

// Hides the level's on-screen controls while the device is offline or the level has hidden its
// controls (a cutscene, a success screen, a menu).
class InternetOnOF : public engine::Component {
public:
    engine::Handle<engine::GameObject> touchJoystick;
    engine::Handle<engine::GameObject> controls;
    // The level's "controls hidden" flag, read through the level events.
    void update() override;
};

// F5 switches between full screen at the display's resolution and a 1280 x 720 window.
class FullScreenOption : public engine::Component {
public:
    void update() override;
};

} // namespace game
