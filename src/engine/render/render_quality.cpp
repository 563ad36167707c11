/*
 * Turns a stored number into a quality level and a level into distance scales, with medium, which
 * scales by 1, as the fallback in both.
 */
#include "engine/render/render_quality.h"

namespace engine {

QualityLimits qualityLimits(RenderQuality quality) {
    switch (quality) {
    case RenderQuality::Low:
        return {0.6f, 0.6f};
    case RenderQuality::High:
        return {1.6f, 1.0f};
    case RenderQuality::Medium:
        break;
    }
    return {1.0f, 1.0f};
}

RenderQuality qualityFromStored(int stored) {
    return stored >= 0 && stored <= 2 ? static_cast<RenderQuality>(stored) : RenderQuality::Medium;
}

} // namespace engine
