#pragma once

#include "engine/core/component.h"

#include <string>

namespace game {

// Adds a scene to the current one in the background once this scene has begun: a screen that
// must answer at once (the consent, the menu) comes up before its heavy backdrop has loaded.
class AddScene : public engine::Component {
public:
    std::string scene;

    void start() override;
};

} // namespace game
