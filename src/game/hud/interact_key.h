#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <vector>

namespace game {

// The "Interact" input (a key or pad button, remappable like the others) presses the first of
// `buttons` that is on screen, so eating and sleeping need no pointer.
class InteractKey : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> buttons;

    void update() override;
};

} // namespace game
