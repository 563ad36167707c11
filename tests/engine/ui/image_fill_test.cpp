#include "engine/ui/image_fill.h"

#include <cmath>
#include <gtest/gtest.h>

namespace engine {
namespace {

const Rect kRect{100, 50, 200, 200};

float area(const std::vector<OverlayVertex>& v) {
    float sum = 0.0f;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vec2 a = v[i + 1].position - v[i].position;
        const Vec2 b = v[i + 2].position - v[i].position;
        sum += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return sum / (kRect.width * kRect.height);
}

// Is the point (fractions of the rectangle, +Y down as on screen) inside any triangle?
bool covers(const std::vector<OverlayVertex>& v, Vec2 f) {
    const Vec2 p{kRect.x + f.x * kRect.width, kRect.y + f.y * kRect.height};
    auto side = [](Vec2 a, Vec2 b, Vec2 c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        const float d1 = side(v[i].position, v[i + 1].position, p);
        const float d2 = side(v[i + 1].position, v[i + 2].position, p);
        const float d3 = side(v[i + 2].position, v[i].position, p);
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
        const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) {
            return true;
        }
    }
    return false;
}

TEST(ImageFill, StraightFillsCutFromTheirOrigin) {
    struct Case {
        FillMethod method;
        int origin;
        Vec2 filled, empty; // screen fractions, +Y down
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, {0.2f, 0.5f}, {0.4f, 0.5f}}, // from the left
        {FillMethod::Horizontal, 1, {0.8f, 0.5f}, {0.6f, 0.5f}}, // from the right
        {FillMethod::Vertical, 0, {0.5f, 0.8f}, {0.5f, 0.6f}},   // from the bottom
        {FillMethod::Vertical, 1, {0.5f, 0.2f}, {0.5f, 0.4f}},   // from the top
    };
    for (const Case& c : cases) {
        const auto v = filledImage(kRect, Vec4(1), c.method, 0.3f, c.origin, true);
        EXPECT_NEAR(area(v), 0.3f, 1e-4f);
        EXPECT_TRUE(covers(v, c.filled)) << static_cast<int>(c.method) << " " << c.origin;
        EXPECT_FALSE(covers(v, c.empty)) << static_cast<int>(c.method) << " " << c.origin;
        // The picture is cut, not squeezed: uv follows the position.
        for (const OverlayVertex& p : v) {
            EXPECT_NEAR(p.uv.x, (p.position.x - kRect.x) / kRect.width, 1e-5f);
            EXPECT_NEAR(p.uv.y, (p.position.y - kRect.y) / kRect.height, 1e-5f);
        }
    }
}

TEST(ImageFill, RadialFillSweepsFromItsOriginInItsDirection) {
    // A quarter covers one quadrant of the screen rectangle.
    struct Case {
        int origin;
        bool clockwise;
        Vec2 quadrant; // centre of the quadrant that should be covered, +Y down
    };
    const Case cases[] = {
        {0, true, {0.25f, 0.75f}},  // six o'clock to nine
        {0, false, {0.75f, 0.75f}}, // six o'clock to three
        {1, true, {0.75f, 0.75f}},  // three o'clock to six
        {2, true, {0.75f, 0.25f}},  // twelve to three
        {3, true, {0.25f, 0.25f}},  // nine to twelve
    };
    for (const Case& c : cases) {
        const auto v =
            filledImage(kRect, Vec4(1), FillMethod::Radial360, 0.25f, c.origin, c.clockwise);
        EXPECT_NEAR(area(v), 0.25f, 1e-4f);
        for (const Vec2 q :
             {Vec2{0.25f, 0.25f}, Vec2{0.75f, 0.25f}, Vec2{0.25f, 0.75f}, Vec2{0.75f, 0.75f}}) {
            EXPECT_EQ(covers(v, q), q == c.quadrant)
                << "origin " << c.origin << (c.clockwise ? " cw " : " ccw ") << q.x << "," << q.y;
        }
    }
    // Eighths end on corners and middles of sides, so the covered share is exact there.
    for (int k = 0; k <= 8; ++k) {
        const float t = static_cast<float>(k) / 8.0f;
        EXPECT_NEAR(area(filledImage(kRect, Vec4(1), FillMethod::Radial360, t, 0, true)), t, 1e-4f)
            << k;
    }
    // Past a half the near side of the start is still empty until the end.
    const auto most = filledImage(kRect, Vec4(1), FillMethod::Radial360, 0.9f, 0, true);
    EXPECT_FALSE(covers(most, {0.55f, 0.95f}));
    EXPECT_TRUE(covers(most, {0.45f, 0.95f}));
}

TEST(ImageFill, EmptyAndFullAndOutOfRange) {
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
        EXPECT_TRUE(filledImage(kRect, Vec4(1), m, 0.0f, 0, true).empty());
        EXPECT_TRUE(filledImage(kRect, Vec4(1), m, -2.0f, 0, true).empty());
        EXPECT_NEAR(area(filledImage(kRect, Vec4(1), m, 1.0f, 0, true)), 1.0f, 1e-5f);
        EXPECT_NEAR(area(filledImage(kRect, Vec4(1), m, 7.0f, 0, true)), 1.0f, 1e-5f);
    }
    // An origin out of range is read as the nearest one rather than indexing past the table.
    EXPECT_NEAR(area(filledImage(kRect, Vec4(1), FillMethod::Radial360, 0.5f, 9, true)), 0.5f,
                1e-4f);
}

} // namespace
} // namespace engine
