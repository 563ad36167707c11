#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <vector>

namespace game {

// The picture tutorial that runs before the first quest.
class Tutorials : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> pages;
    engine::Handle<engine::GameObject> tutorialPanel;
    engine::Handle<engine::GameObject> IntObj;
    engine::Handle<engine::GameObject> joystick;
    engine::Handle<engine::GameObject> SkipButton;
    int progress = 0;

    // The joystick is back on screen while this page shows.
    static constexpr int kJoystickPage = 7;

    // Shows the next page, or ends the tutorial after the last.
    void tutorialOk();
    // The skip button: the tutorial is marked done and the stored quest chosen.
    void Skip();

private:
    void finish();
};

} // namespace game
