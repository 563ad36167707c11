#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/material_spec.h"

#include <vector>

namespace game {

// Dresses the player models in the skin chosen on the mode screen when the level starts.
class MainPllayerSetting : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> Player;
    // Materials by skin index.
    std::vector<engine::MaterialSpec> PlayerTextures;

    void start() override;

    // Puts the material on the fur of a model: every part drawn with a texture.
    static void dress(engine::GameObject& model, const engine::MaterialSpec& material);
};

} // namespace game
