#pragma once

#include <cstdint>

namespace engine {

// The world's clock. Scaled time drives game time, the frame time and every timed wait; the
// frame time handed to the world comes from the caller (the real clock, or a test's fixed step).
struct Time {
    double time = 0.0;      // scaled game time since the world started
    float deltaTime = 0.0f; // scaled time of this frame (fixedDeltaTime inside a step)
    float timeScale = 1.0f; // 0 pauses game time and every timed wait
    float unscaledDeltaTime = 0.0f;
    double unscaledTime = 0.0;
    std::int64_t frameCount = 0;
    float fixedDeltaTime = 0.02f; // the physics step
    double fixedTime = 0.0;
    float maximumDeltaTime = 1.0f / 3.0f; // a long stall is not simulated all at once
    bool inFixedStep = false;
};

} // namespace engine
