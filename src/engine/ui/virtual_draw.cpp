/*
 * Builds flat circles out of triangles on the CPU and hands each shape to the overlay in a single
 * call. Discs and rings share the same 40 fixed directions, so a ring drawn at a disc's centre and
 * radius meets its edge.
 */
#include "engine/ui/virtual_draw.h"

#include "engine/render/overlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine {

namespace {
constexpr int kSegments = 40;
constexpr float kStep = 2.0f * std::numbers::pi_v<float> / kSegments;

// Index 40 comes back round to index 0 within float rounding, which closes the shapes without a
// special last segment.
Vec2 onCircle(int i) {
    const float a = kStep * static_cast<float>(i);
    return {std::cos(a), std::sin(a)};
}
} // namespace

void drawDisc(Overlay& overlay, const Vec2& centre, float radius, const Vec4& colour,
              TextureId texture) {
    // Written as a negated test so that a NaN radius is rejected too.
    if (!(radius > 0.0f) || colour.a <= 0.0f) {
        return;
    }
    auto vertex = [&](int i) {
        const Vec2 unit = onCircle(i);
        return OverlayVertex{centre + unit * radius, Vec2(0.5f) + unit * 0.5f, colour};
    };
    std::vector<OverlayVertex> v;
    v.reserve(kSegments * 3);
    const OverlayVertex middle{centre, Vec2(0.5f), colour};
    for (int i = 0; i < kSegments; ++i) {
        v.push_back(middle);
        v.push_back(vertex(i));
        v.push_back(vertex(i + 1));
    }
    overlay.triangles(v, texture);
}

void drawRing(Overlay& overlay, const Vec2& centre, float radius, float thickness,
              const Vec4& colour) {
    if (!(radius > 0.0f) || !(thickness > 0.0f) || colour.a <= 0.0f) {
        return;
    }
    // A thickness of at least the radius gives inner 0, which fills the whole circle.
    const float inner = std::max(radius - thickness, 0.0f);
    std::vector<OverlayVertex> v;
    v.reserve(kSegments * 6);
    for (int i = 0; i < kSegments; ++i) {
        const Vec2 a = onCircle(i), b = onCircle(i + 1);
        const OverlayVertex ao{centre + a * radius, Vec2(0.0f), colour};
        const OverlayVertex ai{centre + a * inner, Vec2(0.0f), colour};
        const OverlayVertex bo{centre + b * radius, Vec2(0.0f), colour};
        const OverlayVertex bi{centre + b * inner, Vec2(0.0f), colour};
        v.insert(v.end(), {ao, bo, bi, ao, bi, ai});
    }
    overlay.triangles(v);
}

} // namespace engine
