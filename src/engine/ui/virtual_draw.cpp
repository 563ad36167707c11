#include "engine/ui/virtual_draw.h"

#include "engine/render/overlay.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace engine {

void drawDisc(Overlay& overlay, const Vec2& centre, float radius, const Vec4& colour,
              TextureId texture) {
    if (!(radius > 0.0f) || colour.a <= 0.0f) {
        return;
    }
    constexpr int kSegments = 40;
    auto vertex = [&](float angle) {
        const Vec2 unit(std::cos(angle), std::sin(angle));
        return OverlayVertex{centre + unit * radius, Vec2(0.5f) + unit * 0.5f, colour};
    };
    std::vector<OverlayVertex> v;
    v.reserve(kSegments * 3);
    const OverlayVertex middle{centre, Vec2(0.5f), colour};
    constexpr float step = 2.0f * std::numbers::pi_v<float> / kSegments;
    for (int i = 0; i < kSegments; ++i) {
        v.push_back(middle);
        v.push_back(vertex(step * static_cast<float>(i)));
        v.push_back(vertex(step * static_cast<float>(i + 1)));
    }
    overlay.triangles(v, texture);
}

} // namespace engine
