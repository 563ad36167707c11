#pragma once

#include "engine/core/component.h"

namespace game {

// A paw mark in the snow: stays a while, fades out, then goes.
class FootprintFade : public engine::Component {
public:
    float stay = 6.0f;
    float fade = 4.0f;

    void start() override;
    void update() override;

private:
    float age_ = 0.0f;
    float baseAlpha_ = 1.0f;
};

} // namespace game
