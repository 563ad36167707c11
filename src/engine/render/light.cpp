/*
 * Registers the light's scene fields and its two named operations, and fills a light from a named
 * environment preset. A preset overwrites colour, intensity, shadow strength and the object's
 * rotation; whether shadows are on and how far they reach stay as they were.
 */
#include "engine/render/light.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/render/render_types.h"

namespace engine {

PROWL_COMPONENT(Light) {
    t.field("colour", &Light::colour_)
        .field("intensity", &Light::intensity_)
        .atLeast(0)
        .field("shadows", &Light::shadows_)
        .field("shadowStrength", &Light::shadowStrength_)
        .range(0, 1)
        .help("0: no darkening in shadow, 1: full.")
        .field("shadowDistance", &Light::shadowDistance_)
        .atLeast(0)
        .help("Metres from the camera that shadows reach.")
        .op("SetIntensity", &Light::setIntensity)
        .op("ApplyPreset", &Light::applyPreset);
}

void Light::applyPreset(const std::string& name) {
    const std::optional<Environment> preset = Environment::preset(name);
    // Returning before the first write leaves the light as it was.
    if (!preset) {
        log("Light: no preset named '" + name + "'");
        return;
    }
    colour_ = preset->sunColour;
    setIntensity(preset->sunIntensity);
    shadowStrength_ = preset->shadowStrength;
    transform().setRotation(lookRotation(glm::normalize(preset->sunDirection)));
}

} // namespace engine
