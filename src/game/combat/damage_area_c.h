#pragma once

#include "engine/core/component.h"

namespace game {

// A fixed hazard: hurts the player animal each time it steps in.
class DamageAreaC : public engine::Component {
public:
    int damage = 50;

    void onTriggerEnter(engine::Collider& other) override;
    void contact(engine::GameObject& other);
};

} // namespace game
