#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"

namespace game {

// A scripted walk: the walker heads for its target at one unit a second for five seconds, then
// its state machine plays the death.
class BearWalkScript : public engine::Component {
public:
    engine::Handle<engine::GameObject> Players;
    engine::Handle<engine::GameObject> Targets;
    bool p = false;

    void start() override;
    void update() override;

private:
    engine::Task Death();
};

} // namespace game
