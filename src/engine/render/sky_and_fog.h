#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_types.h"

#include <string>

namespace engine {

// Ambient light, distance fog and the sky of a scene (the first enabled one counts). Without
// one, the day look applies. The sun itself comes from the Light component.
class SkyAndFog : public Component {
public:
    // Takes the values of "day", "sunset" or "night"; unknown names are logged and ignored.
    void applyPreset(const std::string& name);
    // Copies everything but the sun into `env`.
    void applyTo(Environment& env) const;

    Vec3 ambientSky_ = Environment{}.ambientSky;
    Vec3 ambientGround_ = Environment{}.ambientGround;
    float ambientIntensity_ = Environment{}.ambientIntensity;
    bool fog_ = true;
    Vec3 fogColour_ = Environment{}.fogColour;
    float fogStart_ = Environment{}.fogStart;
    float fogEnd_ = Environment{}.fogEnd;
    Vec3 skyZenith_ = Environment{}.skyZenith;
    Vec3 skyHorizon_ = Environment{}.skyHorizon;
    Vec3 skyGround_ = Environment{}.skyGround;
    float sunDiscSize_ = Environment{}.sunDiscSize;
    float stars_ = 0.0f;
};

} // namespace engine
