#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

// The direction arrow over a player animal, pointing at the current goal.
class arrow : public engine::Component {
public:
    engine::Handle<engine::GameObject> destination;
    engine::Handle<engine::GameObject> target;

    void setTarget(engine::GameObject* goal);
    void awake() override;
    void update() override;
};

// A sign that keeps facing the player animal.
class Target : public engine::Component {
public:
    engine::Handle<engine::GameObject> player;

    void awake() override;
    void update() override;
};

} // namespace game
