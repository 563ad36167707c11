/*
 * Moves one set of twelve look settings between the component's fields and Environment, in both
 * directions. applyPreset fills the fields from a named preset, and applyTo writes the fields into
 * the Environment it is given. The registration exposes the same fields and applyPreset by name.
 */
#include "engine/render/sky_and_fog.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace engine {

// A new setting has to be added here and in both copy functions, or it is lost on one of the
// paths.
PROWL_COMPONENT(SkyAndFog) {
    t.field("ambientSky", &SkyAndFog::ambientSky_)
        .field("ambientGround", &SkyAndFog::ambientGround_)
        .field("ambientIntensity", &SkyAndFog::ambientIntensity_)
        .field("fog", &SkyAndFog::fog_)
        .field("fogColour", &SkyAndFog::fogColour_)
        .field("fogStart", &SkyAndFog::fogStart_)
        .field("fogEnd", &SkyAndFog::fogEnd_)
        .field("skyZenith", &SkyAndFog::skyZenith_)
        .field("skyHorizon", &SkyAndFog::skyHorizon_)
        .field("skyGround", &SkyAndFog::skyGround_)
        .field("sunDiscSize", &SkyAndFog::sunDiscSize_)
        .field("stars", &SkyAndFog::stars_)
        .op("ApplyPreset", &SkyAndFog::applyPreset);
}

// Overwrites all twelve fields, including values set by hand. An unknown name returns before the
// first assignment, so the fields never end up half changed.
void SkyAndFog::applyPreset(const std::string& name) {
    const std::optional<Environment> preset = Environment::preset(name);
    if (!preset) {
        log("SkyAndFog: no preset named '" + name + "'");
        return;
    }
    const Environment& e = *preset;
    ambientSky_ = e.ambientSky;
    ambientGround_ = e.ambientGround;
    ambientIntensity_ = e.ambientIntensity;
    fog_ = e.fog;
    fogColour_ = e.fogColour;
    fogStart_ = e.fogStart;
    fogEnd_ = e.fogEnd;
    skyZenith_ = e.skyZenith;
    skyHorizon_ = e.skyHorizon;
    skyGround_ = e.skyGround;
    sunDiscSize_ = e.sunDiscSize;
    stars_ = e.stars;
}

void SkyAndFog::applyTo(Environment& e) const {
    e.ambientSky = ambientSky_;
    e.ambientGround = ambientGround_;
    e.ambientIntensity = ambientIntensity_;
    e.fog = fog_;
    e.fogColour = fogColour_;
    e.fogStart = fogStart_;
    e.fogEnd = fogEnd_;
    e.skyZenith = skyZenith_;
    e.skyHorizon = skyHorizon_;
    e.skyGround = skyGround_;
    e.sunDiscSize = sunDiscSize_;
    e.stars = stars_;
}

} // namespace engine
