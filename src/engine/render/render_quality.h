#pragma once

#include <string_view>

namespace engine {

// How much of the world a frame draws in detail; the player picks it in the options.
enum class RenderQuality { Low = 0, Medium = 1, High = 2 };

// Stored-settings key of the choice, an int 0 (low) to 2 (high); medium when absent.
inline constexpr std::string_view kGraphicsQualityKey = "GraphicsQuality";

struct QualityLimits {
    float distanceScale = 1.0f; // multiplies every prop's detail and draw distances
    float shadowScale = 1.0f;   // multiplies the sun's shadow reach
};

QualityLimits qualityLimits(RenderQuality quality);
// A stored value as a level; out-of-range values fall back to medium.
RenderQuality qualityFromStored(int stored);

} // namespace engine
