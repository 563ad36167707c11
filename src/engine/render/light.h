#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <string>

namespace engine {

// The sun (or the moon): a directional light shining along its object's forward axis. The
// first enabled one in the scene lights it; intensity may change at run time (a sunset).
class Light : public Component {
public:
    float intensity() const { return intensity_; }
    void setIntensity(float intensity) { intensity_ = intensity < 0.0f ? 0.0f : intensity; }
    const Vec3& colour() const { return colour_; }
    void setColour(const Vec3& colour) { colour_ = colour; }
    // The sun of "day", "sunset" or "night": colour, strength, shadow and direction (it turns
    // the object). Unknown names are logged and ignored.
    void applyPreset(const std::string& name);

    Vec3 colour_{1.0f, 0.95f, 0.85f};
    float intensity_ = 0.85f;
    bool shadows_ = true;
    float shadowStrength_ = 0.75f;
    float shadowDistance_ = 60.0f;
};

} // namespace engine
