#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class LevelEvents;

// The family's scripted morning: an animal glides to a target, settles after 7 s and, outside
// quest 2, the sleep level is won. Once per activation.
class PlayerMove : public engine::Component {
public:
    engine::Handle<engine::GameObject> Players;
    engine::Handle<engine::GameObject> Targets;
    engine::Handle<LevelEvents> qm;

    void start() override;
    void onEnable() override;
    void update() override;

    static constexpr float kSpeed = 1.0f;
    static constexpr float kSettleSeconds = 7.0f;

private:
    float enabledFor_ = 0.0f;
    bool settled_ = false;
};

} // namespace game
