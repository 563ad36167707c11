/*
 * Builds the triangles for the visible part of a partly filled picture. Shapes are worked out in a
 * unit square with +Y up, then mapped to screen pixels and uv together, so a fill cuts the picture
 * instead of squashing it. Full and empty amounts are settled first, which leaves the radial code
 * a sweep strictly between nothing and a whole turn.
 */
#include "engine/ui/image_fill.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Positions are fractions of the rectangle with +Y up; uv has its origin top-left.
OverlayVertex vertexAt(const Rect& rect, const Vec4& colour, const Vec2& f) {
    return OverlayVertex{Vec2{rect.x + f.x * rect.width, rect.y + (1.0f - f.y) * rect.height},
                         Vec2{f.x, 1.0f - f.y}, colour};
}

void addQuad(std::vector<OverlayVertex>& out, const Rect& rect, const Vec4& colour, const Vec2& lo,
             const Vec2& hi) {
    const Vec2 corners[4] = {{lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}, {lo.x, lo.y}};
    for (int i : {0, 1, 2, 0, 2, 3}) {
        out.push_back(vertexAt(rect, colour, corners[i]));
    }
}

// Where a ray from the centre in direction `d` leaves the unit square.
Vec2 edgePoint(const Vec2& d) {
    // Dividing by the larger component puts the point on an edge: (0.6, 0.8) scales by 0.5 / 0.8
    // to (0.875, 1). A zero direction would divide by zero; callers pass unit vectors.
    const float m = std::max(std::abs(d.x), std::abs(d.y));
    return Vec2(0.5f) + d * (0.5f / m);
}

} // namespace

std::vector<OverlayVertex> filledImage(const Rect& rect, const Vec4& colour, FillMethod method,
                                       float amount, int origin, bool clockwise) {
    std::vector<OverlayVertex> out;
    const float t = std::clamp(amount, 0.0f, 1.0f);
    if (method == FillMethod::None || t >= 1.0f) {
        addQuad(out, rect, colour, Vec2(0.0f), Vec2(1.0f));
        return out;
    }
    if (t <= 0.0f) {
        return out;
    }
    if (method == FillMethod::Horizontal) {
        // With t = 0.25 from the right, the quad covers x from 0.75 to 1.
        const bool fromRight = origin == 1;
        addQuad(out, rect, colour, Vec2(fromRight ? 1.0f - t : 0.0f, 0.0f),
                Vec2(fromRight ? 1.0f : t, 1.0f));
        return out;
    }
    if (method == FillMethod::Vertical) {
        const bool fromTop = origin == 1;
        addQuad(out, rect, colour, Vec2(0.0f, fromTop ? 1.0f - t : 0.0f),
                Vec2(1.0f, fromTop ? 1.0f : t));
        return out;
    }
    // Radial: a fan about the centre from the origin side, through every corner it passes.
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    // The start sides by origin are bottom, right, top and left.
    static const Vec2 kStarts[4] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}};
    const Vec2 start = kStarts[std::clamp(origin, 0, 3)];
    const float startAngle = std::atan2(start.y, start.x);
    const float sign = clockwise ? -1.0f : 1.0f; // angles grow counter-clockwise
    const float sweep = t * kTwoPi;
    auto direction = [&](float a) {
        const float r = startAngle + sign * a;
        return Vec2{std::cos(r), std::sin(r)};
    };
    std::vector<float> angles{0.0f};
    for (const Vec2 corner : {Vec2{1, 1}, Vec2{-1, 1}, Vec2{-1, -1}, Vec2{1, -1}}) {
        float a = sign * (std::atan2(corner.y, corner.x) - startAngle);
        // Adding two turns before fmod keeps the angle from going negative, so it becomes the
        // distance from the start in the sweep's direction.
        a = std::fmod(a + 2.0f * kTwoPi, kTwoPi);
        // Corners inside the sweep become fan points; without them a straight chord would cut the
        // corner off. From the top, clockwise, t = 0.25 sweeps pi/2 and passes the top-right
        // corner at pi/4, giving two triangles.
        if (a > 0.0f && a < sweep) {
            angles.push_back(a);
        }
    }
    std::sort(angles.begin(), angles.end());
    angles.push_back(sweep);
    const OverlayVertex centre = vertexAt(rect, colour, Vec2(0.5f));
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        out.push_back(centre);
        out.push_back(vertexAt(rect, colour, edgePoint(direction(angles[i]))));
        out.push_back(vertexAt(rect, colour, edgePoint(direction(angles[i + 1]))));
    }
    return out;
}

} // namespace engine
