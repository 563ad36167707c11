#include "engine/render/light.h"

#include "engine/core/registry.h"

namespace engine {

PROWL_COMPONENT(Light) {
    t.field("colour", &Light::colour_)
        .field("intensity", &Light::intensity_)
        .field("shadows", &Light::shadows_)
        .field("shadowStrength", &Light::shadowStrength_)
        .field("shadowDistance", &Light::shadowDistance_)
        .op("SetIntensity", &Light::setIntensity);
}

} // namespace engine
