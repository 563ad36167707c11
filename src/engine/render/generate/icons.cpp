/*
 * Rasterises simple shapes by testing sample points against a formula. Each painter passes paint()
 * a bounding box and a test for whether a point is inside; paint() counts the accepted samples per
 * pixel and hands that share to ImageData::blend() as coverage. makeIcon() chooses a painter and
 * scales its measurements to the icon size.
 */
#include "engine/render/generate/icons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Blends `colour` over every pixel of the box in proportion to how many of its samples `inside`
// accepts.
template <typename Inside>
void paint(ImageData& img, Vec2 lo, Vec2 hi, const Vec4& colour, Inside inside) {
    // Coverage moves in steps of 1/16, and the inside test runs 16 times per pixel of the box.
    constexpr int kSamples = 4;
    // Rounding outward keeps partly covered border pixels, and clamping to the image lets shapes
    // hang over its edges.
    const int x0 = std::max(static_cast<int>(std::floor(lo.x)), 0);
    const int y0 = std::max(static_cast<int>(std::floor(lo.y)), 0);
    const int x1 = std::min(static_cast<int>(std::ceil(hi.x)), img.width);
    const int y1 = std::min(static_cast<int>(std::ceil(hi.y)), img.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the middle of the sub-cells, at 0.125, 0.375, 0.625 and 0.875
                    // of the pixel.
                    const Vec2 p{x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples};
                    hits += inside(p) ? 1 : 0;
                }
            }
            if (hits > 0) {
                img.blend(x, y, colour, static_cast<float>(hits) / (kSamples * kSamples));
            }
        }
    }
}

} // namespace

void paintEllipse(ImageData& img, Vec2 c, Vec2 r, const Vec4& colour) {
    // The test below divides by the radii, so a zero radius has to stop here.
    if (r.x <= 0.0f || r.y <= 0.0f) {
        return;
    }
    paint(img, c - r, c + r, colour, [&](Vec2 p) {
        // Dividing by the radii turns the ellipse into a unit circle.
        const Vec2 d = (p - c) / r;
        return glm::dot(d, d) <= 1.0f;
    });
}

void paintCircle(ImageData& img, Vec2 c, float radius, const Vec4& colour) {
    paintEllipse(img, c, Vec2{radius}, colour);
}

void paintRoundedRect(ImageData& img, Vec2 lo, Vec2 hi, float corner, const Vec4& colour) {
    // The corners may be given in any order. The radius is then limited to half the shorter side,
    // where the ends become semicircles.
    const Vec2 a = glm::min(lo, hi), b = glm::max(lo, hi);
    corner = std::clamp(corner, 0.0f, std::min(b.x - a.x, b.y - a.y) * 0.5f);
    paint(img, a, b, colour, [&](Vec2 p) {
        // Distance outside the rectangle shrunk by the corner radius.
        const Vec2 q = glm::max(glm::abs(p - (a + b) * 0.5f) - ((b - a) * 0.5f - corner), 0.0f);
        // q is zero away from the corners, so this accepts the straight parts too; the small term
        // absorbs rounding at the edges.
        return glm::dot(q, q) <= corner * corner + 1e-6f;
    });
}

void paintStar(ImageData& img, Vec2 c, float outer, float inner, int points, const Vec4& colour) {
    points = std::max(points, 3);
    // Half the angle between neighbouring tips, which is the angle from a tip to a notch: 36
    // degrees for five points.
    const float step = std::numbers::pi_v<float> / points;
    paint(img, c - outer, c + outer, colour, [&](Vec2 p) {
        const Vec2 d = p - c;
        const float r = glm::length(d);
        if (r > outer) {
            return false;
        }
        // Angle from straight up, folded into one half-spike; the edge runs tip to notch.
        float a = std::atan2(d.x, -d.y);
        // With five points, 80 degrees leaves 8 after the modulo, then |8 - 36| = 28, and step - a
        // gives 8 degrees from the nearest tip. One tip-to-notch edge therefore serves the whole
        // star.
        a = std::fmod(std::abs(a), 2.0f * step);
        a = std::abs(a - step);
        const Vec2 tip{0.0f, outer};
        const Vec2 notch{inner * std::sin(step), inner * std::cos(step)};
        const Vec2 q{r * std::sin(step - a), r * std::cos(step - a)};
        // Inside when q lies on the centre's side of the tip-notch line.
        const Vec2 e = notch - tip;
        // The sign of the cross product tells the side: the centre itself gives -inner * sin(step)
        // * outer, which is negative.
        return e.x * (q.y - tip.y) - e.y * (q.x - tip.x) <= 0.0f;
    });
}

ImageData makeIcon(IconShape shape, int size, const Vec4& colour) {
    size = std::clamp(size, 4, 2048);
    ImageData img(size, size, Vec4{0.0f});
    const float s = static_cast<float>(size);
    const Vec2 c{s * 0.5f};
    switch (shape) {
    case IconShape::Circle:
        paintCircle(img, c, s * 0.45f, colour);
        break;
    case IconShape::RoundedRect:
        paintRoundedRect(img, Vec2{s * 0.05f}, Vec2{s * 0.95f}, s * 0.2f, colour);
        break;
    case IconShape::Star:
        // Moved down because a five-pointed star reaches 0.46 above its centre but about 0.37
        // below; the margins become roughly 0.08 and 0.09 of the size.
        paintStar(img, c + Vec2{0.0f, s * 0.04f}, s * 0.46f, s * 0.19f, 5, colour);
        break;
    }
    return img;
}

} // namespace engine
