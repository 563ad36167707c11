#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <vector>

namespace game {

// Dresses the player models in the skin chosen on the mode screen when the level starts.
class MainPllayerSetting : public engine::Component {
public:
    // The models (objects with a ModelRig, on them or below) whose skin is set.
    std::vector<engine::Handle<engine::GameObject>> Player;
    // The model's fur by skin index: the rig skin each choice puts on.
    std::vector<int> PlayerTextures{0, 1, 2};

    void start() override;

    // Puts rig skin `skin` on a model; false when the object has no rig.
    static bool dress(engine::GameObject& model, int skin);
};

} // namespace game
