#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"

#include <vector>

namespace game {

// Shows the selected animal with its joystick and camera when the level starts, and switches the
// active joystick with the level interface.
class dogsactive : public engine::Component {
public:
    static constexpr float kDisableDelay = 0.5f;

    // One entry per selectable character, indexed like the character selection.
    std::vector<engine::Handle<engine::GameObject>> germanshepherds;
    std::vector<engine::Handle<engine::GameObject>> joysticks;
    std::vector<engine::Handle<engine::GameObject>> cams;
    bool completed = false;

    // The selected set is shown as soon as the level exists, so every first frame sees it, and
    // again on the first frame, where what is missing gets reported.
    void awake() override;
    void start() override;

    void enableComponents();
    void disableComponents();
    // Hides the joystick half a second of game time from now.
    void disable();
    engine::GameObject& getActivePlayer() const;

private:
    void showSelected();
    engine::Task disableLater();
};

} // namespace game
