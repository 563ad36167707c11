#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

// A one-shot grant of experience to the player animal when it starts.
class GainEXPC : public engine::Component {
public:
    int expGain = 20;
    engine::Handle<engine::GameObject> player;

    void start() override;
};

} // namespace game
