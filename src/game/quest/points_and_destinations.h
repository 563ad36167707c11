#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"

namespace game {

// Quest 12's trigger point: touching it takes the player to the rescue story.
class PointsAndDestinations : public engine::Component {
public:
    int questId = 0;
    engine::Handle<engine::GameObject> player;

    void Action();

private:
    engine::Task leave();
};

} // namespace game
