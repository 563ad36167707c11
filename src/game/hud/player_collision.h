#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class GUIFunctions;

// On a food object: the eat button shows while the player animal stands at it.
class PlayerCollision : public engine::Component {
public:
    engine::Handle<GUIFunctions> guiFunc;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

} // namespace game
