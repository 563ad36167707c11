/*
 * Builds flat shapes as a list of steps and paints them by signed distance, negative inside and
 * positive outside. The builder calls append steps and return the same object, so they chain. For
 * a given point, distance() replays the list in order, joining shapes and cutting holes, and
 * paintSilhouette turns the result at each pixel centre into coverage for outline and fill. The
 * work grows with pixels times steps, and one curve adds twelve.
 */
#include "game/content/silhouette.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game {

using namespace engine;

namespace {

// Rounded-off distance to an ellipse; close enough near the edge, which is all painting needs.
float ellipseDistance(Vec2 p, Vec2 r) {
    // For a circle this reduces to length minus radius. With radii 0.3 and 0.1, p = (0.33, 0)
    // gives 0.03. At the centre k1 is zero, hence the separate case.
    const float k0 = glm::length(p / r);
    const float k1 = glm::length(p / (r * r));
    return k1 > 0.0f ? k0 * (k0 - 1.0f) / k1 : -std::min(r.x, r.y);
}

float polygonDistance(const std::vector<Vec2>& v, Vec2 p) {
    float d = glm::dot(p - v[0], p - v[0]);
    float sign = 1.0f;
    // j trails i and starts at the last corner, which closes the outline. d stays squared until
    // the return.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Crossing count decides inside, robust to concave outlines.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            sign = -sign;
        }
    }
    return sign * std::sqrt(d);
}

} // namespace

Silhouette& Silhouette::ellipse(Vec2 centre, Vec2 radii, float turnDegrees) {
    // Both radii become divisors in ellipseDistance, so a flat ellipse is dropped here.
    if (radii.x > 0.0f && radii.y > 0.0f) {
        steps_.push_back({Kind::Ellipse,
                          centre,
                          radii,
                          0.0f,
                          0.0f,
                          turnDegrees * std::numbers::pi_v<float> / 180.0f,
                          {},
                          {}});
    }
    return *this;
}

Silhouette& Silhouette::circle(Vec2 centre, float radius) {
    return ellipse(centre, Vec2{radius});
}

Silhouette& Silhouette::stroke(Vec2 a, Vec2 b, float ra, float rb) {
    steps_.push_back({Kind::Stroke, a, b, ra, rb, 0.0f, {}, {}});
    return *this;
}

Silhouette& Silhouette::curve(Vec2 a, Vec2 control, Vec2 b, float ra, float rb) {
    constexpr int kPieces = 12;
    auto at = [&](float t) {
        return (1 - t) * (1 - t) * a + 2 * (1 - t) * t * control + t * t * b;
    };
    for (int i = 0; i < kPieces; ++i) {
        // Neighbouring pieces share an end point and radius, so their round ends join without a
        // gap.
        const float t0 = static_cast<float>(i) / kPieces, t1 = static_cast<float>(i + 1) / kPieces;
        stroke(at(t0), at(t1), ra + (rb - ra) * t0, ra + (rb - ra) * t1);
    }
    return *this;
}

Silhouette& Silhouette::polygon(std::vector<Vec2> corners, float round) {
    if (corners.size() >= 3) {
        steps_.push_back({Kind::Polygon, {}, {}, round, 0.0f, 0.0f, std::move(corners), {}});
    }
    return *this;
}

Silhouette& Silhouette::hole(const Silhouette& cut) {
    if (!cut.empty()) {
        // Stores a copy of the cut's steps, so a temporary may be passed.
        steps_.push_back({Kind::Hole, {}, {}, 0.0f, 0.0f, 0.0f, {}, cut.steps_});
    }
    return *this;
}

float Silhouette::stepDistance(const Step& s, Vec2 p) {
    switch (s.kind) {
    case Kind::Ellipse: {
        const Vec2 d = p - s.a;
        const float c = std::cos(s.turn), n = std::sin(s.turn);
        return ellipseDistance(Vec2{c * d.x + n * d.y, -n * d.x + c * d.y}, s.b);
    }
    case Kind::Stroke: {
        const Vec2 e = s.b - s.a;
        const float len2 = glm::dot(e, e);
        const float t = len2 > 0.0f ? std::clamp(glm::dot(p - s.a, e) / len2, 0.0f, 1.0f) : 0.0f;
        return glm::length(p - (s.a + e * t)) - (s.ra + (s.rb - s.ra) * t);
    }
    case Kind::Polygon:
        // Subtracting the rounding moves the edge outwards: the shape grows by that much and its
        // corners turn round.
        return polygonDistance(s.corners, p) - s.ra;
    case Kind::Hole:
        break;
    }
    return 1e9f;
}

float Silhouette::distanceOf(const std::vector<Step>& steps, Vec2 p) {
    float d = 1e9f;
    for (const Step& s : steps) {
        // A hole acts on the distance gathered so far, so a shape added later can fill it again.
        // The recursion lets a cut have holes of its own.
        d = s.kind == Kind::Hole ? std::max(d, -distanceOf(s.cut, p))
                                 : std::min(d, stepDistance(s, p));
    }
    return d;
}

float Silhouette::distance(Vec2 p) const {
    return distanceOf(steps_, p);
}

void paintSilhouette(ImageData& img, const Silhouette& shape, const Vec4& fill, float outline,
                     const Vec4& outlineColour, float softness) {
    if (!img.valid() || shape.empty()) {
        return;
    }
    // The shorter side is the unit, so shapes keep their proportions on an oblong image.
    const float scale = static_cast<float>(std::min(img.width, img.height));
    const float edge = std::max(1.0f, softness * scale);
    auto cover = [edge](float pixelsInside) {
        const float t = std::clamp(0.5f + pixelsInside / edge, 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    };
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const float d = shape.distance(Vec2{x + 0.5f, y + 0.5f} / scale) * scale;
            if (outline > 0.0f) {
                // The outline's coverage includes the shape's inside, and the fill then goes on
                // top. The fill's soft edge thus blends into ink, not into the background.
                img.blend(x, y, outlineColour, cover(outline * scale - d));
            }
            img.blend(x, y, fill, cover(-d));
        }
    }
}

} // namespace game
