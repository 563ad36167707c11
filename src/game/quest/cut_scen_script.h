#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <vector>

namespace game {

// Dresses the animals of a story scene in the skin chosen on the selection screen when the scene
// starts, and marks the level interface as taken by a cutscene.
class CutScenScript : public engine::Component {
public:
    // Animals carrying a ModelRig (on themselves or below).
    std::vector<engine::Handle<engine::GameObject>> Player;
    // The model skin to wear for each choice of skin, by the choice's index.
    std::vector<int> PlayerTextures;

    void start() override;
};

} // namespace game
