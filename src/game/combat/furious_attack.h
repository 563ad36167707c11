#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <vector>

namespace game {

// The furious bite: offered by the level driver, it marks every hostile animal as a target.
class FuriousAttack : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> Enemies;
    bool enableAttack = false;

    // Collects every "Enemy" and shows its child named "target".
    void showTargets();
};

} // namespace game
