#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

// The level HUD's dialog box.
class CanvasScript : public engine::Component {
public:
    engine::Handle<engine::GameObject> DialogBox;
    bool StartAgain = false;

    // Tells the player the quest starts over after the time ran out.
    void TimeUpStartAgain();
};

} // namespace game
