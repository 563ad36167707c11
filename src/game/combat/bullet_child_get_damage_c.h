#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

// A part of a larger attack that hits with the damage its master volume rolled.
class BulletChildGetDamageC : public engine::Component {
public:
    engine::Handle<engine::GameObject> master;

    // On the first frame: the attacker hands the master its powers right after creating it, so
    // the roll only exists from then on.
    void start() override;
    void shareRoll();
};

} // namespace game
