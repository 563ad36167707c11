#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace game::creatures {

// Where what an animal does can be seen or met: the main camera and the shown objects tagged
// "Player" or "Ally", gathered once a frame.
const std::vector<engine::Vec3>& watchers(engine::World& world);

// Every how many frames an animal `distance` from the nearest watcher thinks, when it notices
// things within `sense`: every frame while a watcher could come within its senses before the
// next look, every 2nd frame to twice that, every 4th beyond.
int thinkStride(float distance, float sense);

// Paces an animal's AI by its distance from the watchers. A far, idle animal thinks every 2nd
// or 4th frame, the frames spread over the herd by its object's serial; each time it thinks it is
// given all the time since it last did, so its timers run as they would every frame.
class ThinkRate {
public:
    // Whether the AI runs this frame. `engaged` (in a fight, a chase or a flight) always runs.
    bool due(engine::GameObject& animal, float sense, bool engaged);
    // Game seconds the AI is to cover this time it runs.
    float elapsed() const { return elapsed_; }

private:
    float gathered_ = 0.0f;
    float elapsed_ = 0.0f;
};

} // namespace game::creatures
