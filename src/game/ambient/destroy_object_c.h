#pragma once

#include "engine/core/component.h"

namespace game {

// An effect that removes itself `duration` scaled seconds after it starts.
class DestroyObjectC : public engine::Component {
public:
    float duration = 1.5f;

    void start() override;
};

} // namespace game
