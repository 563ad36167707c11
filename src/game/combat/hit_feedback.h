#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

#include <vector>

namespace engine {
class GameObject;
class ModelRig;
} // namespace engine

namespace game {

// A struck animal's model flashes red for a moment, in real time so a slow beat does not
// stretch it.
class HitFlash : public engine::Component {
public:
    float seconds = 0.14f;
    engine::Vec4 colour{1.0f, 0.35f, 0.3f, 1.0f};

    void flash();
    void update() override;
    void onDisable() override;

private:
    void restore();
    // Handles: the models may go before the flash does when the animal is removed.
    std::vector<std::pair<engine::Handle<engine::ModelRig>, engine::Vec4>> lit_;
    float left_ = 0.0f;
};

// A short slow beat after a kill: game time runs at `scale` for `seconds` of real time, then
// back at full speed unless something else (a pause) changed the time scale meanwhile.
class KillBeat : public engine::Component {
public:
    float seconds = 0.35f;
    float scale = 0.3f;

    void begin();
    void update() override;

private:
    float left_ = 0.0f;
};

// What a landed hit shows: the flash on `target` and, when it was a kill, the slow beat.
void showHit(engine::GameObject& target, bool killed);

} // namespace game
