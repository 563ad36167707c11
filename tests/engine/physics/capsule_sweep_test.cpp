#include "engine/physics/capsule_sweep.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using namespace engine;

namespace {

Vec3 closestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    Vec3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    Vec3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float den = 1.0f / (va + vb + vc);
    return a + ab * (vb * den) + ac * (vc * den);
}

// Reference by plain search: distance from the upright segment to the triangle is convex along
// the segment and in time, so ternary searches find its minimum and bisection the first touch.
struct Reference {
    Vec3 centre, motion, a, b, c;
    float h;
    double dist(float t) const {
        float lo = -h, hi = h;
        auto at = [&](float y) {
            Vec3 p = centre + motion * t + Vec3(0, y, 0);
            return static_cast<double>(glm::length(closestOnTriangle(p, a, b, c) - p));
        };
        for (int i = 0; i < 50; ++i) {
            float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            if (at(m1) < at(m2))
                hi = m2;
            else
                lo = m1;
        }
        return at(0.5f * (lo + hi));
    }
    float minimumTime() const {
        float lo = 0, hi = 1;
        for (int i = 0; i < 80; ++i) {
            float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            if (dist(m1) < dist(m2))
                hi = m2;
            else
                lo = m1;
        }
        return 0.5f * (lo + hi);
    }
};

TEST(CapsuleSweep, MatchesAPlainSearchOnRandomCases) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    auto vec = [&](float s) { return Vec3(u(rng), u(rng), u(rng)) * s; };
    int hits = 0, misses = 0;
    for (int i = 0; i < 3000; ++i) {
        Reference ref{vec(3), vec(4), vec(2), vec(2), vec(2), 0.5f + 0.5f * u(rng)};
        if (i % 5 == 0)
            ref.h = 0.0f; // a sphere
        float r = 0.4f + 0.2f * u(rng);
        if (ref.dist(0) <= r + 1e-3)
            continue; // starts touching: checked below
        float tm = ref.minimumTime();
        double dm = ref.dist(tm);
        if (std::abs(dm - r) < 2e-3)
            continue; // grazing: either answer is right
        CapsuleSweepHit hit;
        bool got = sweepCapsuleTriangle(ref.centre, ref.h, r, ref.motion, ref.a, ref.b, ref.c, hit);
        SCOPED_TRACE(testing::Message() << "case " << i);
        ASSERT_EQ(got, dm < r);
        if (!got) {
            ++misses;
            continue;
        }
        ++hits;
        float lo = 0, hi = tm;
        for (int k = 0; k < 40; ++k) {
            float m = 0.5f * (lo + hi);
            (ref.dist(m) > r ? lo : hi) = m;
        }
        EXPECT_NEAR(hit.t, lo, 2e-3f);
        EXPECT_LT(glm::dot(hit.normal, ref.motion), 0.0f);
        EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
        // The point is on the triangle, one radius from the segment at the time of touch.
        EXPECT_NEAR(glm::length(closestOnTriangle(hit.point, ref.a, ref.b, ref.c) - hit.point), 0,
                    1e-3f);
        Vec3 mid = ref.centre + ref.motion * hit.t;
        Vec3 onAxis = mid + Vec3(0, std::clamp(hit.point.y - mid.y, -ref.h, ref.h), 0);
        EXPECT_NEAR(glm::length(hit.point - onAxis), r, 2e-3f);
    }
    EXPECT_GT(hits, 150);
    EXPECT_GT(misses, 150);
}

TEST(CapsuleSweep, TouchingCountsOnlyWhenMovingIn) {
    // Resting on a floor triangle, bottom one radius above it.
    const Vec3 a(-5, 0, -5), b(5, 0, -5), c(0, 0, 5);
    const Vec3 centre(0, 0.5f + 0.5f, 0);
    struct Case {
        Vec3 motion;
        bool hits;
    };
    for (Case k : {Case{{0, -0.1f, 0}, true}, Case{{0.3f, -0.01f, 0}, true},
                   Case{{0.3f, 0, 0}, false}, Case{{0, 0.2f, 0}, false}}) {
        CapsuleSweepHit hit;
        EXPECT_EQ(sweepCapsuleTriangle(centre, 0.5f, 0.5f, k.motion, a, b, c, hit), k.hits)
            << k.motion.x << "," << k.motion.y;
        if (k.hits) {
            EXPECT_EQ(hit.t, 0.0f);
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
        }
    }
    // A hit later than one already found is not taken.
    CapsuleSweepHit earlier;
    earlier.t = 0.1f;
    EXPECT_FALSE(sweepCapsuleTriangle({0, 3, 0}, 0.5f, 0.5f, {0, -4, 0}, a, b, c, earlier));
    EXPECT_EQ(earlier.t, 0.1f);
}

} // namespace

namespace {

// Gap between two upright capsules: their cores are parallel, so it is the horizontal distance
// and the vertical gap between the cores, less both radii.
float capsuleGap(const Vec3& a, float ha, float ra, const Vec3& b, float hb, float rb) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    const float dy = std::max(0.0f, std::abs(a.y - b.y) - ha - hb);
    return std::sqrt(dx * dx + dz * dz + dy * dy) - ra - rb;
}

} // namespace

TEST(CapsuleCapsuleSweep, MatchesAPlainSearchOnRandomCases) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        const Vec3 centre(u(rng) * 3, u(rng) * 2, u(rng) * 3);
        const Vec3 motion(u(rng) * 3, u(rng) * 2, u(rng) * 3);
        const Vec3 other(u(rng) * 2, u(rng) * 1.5f, u(rng) * 2);
        const float h1 = 0.5f + 0.5f * u(rng), r1 = 0.45f + 0.1f * u(rng);
        const float h2 = 0.5f + 0.5f * u(rng), r2 = 0.45f + 0.1f * u(rng);
        auto gap = [&](float t) { return capsuleGap(centre + motion * t, h1, r1, other, h2, r2); };
        if (gap(0.0f) <= 0.0f) {
            continue; // starting inside is covered by the table below
        }
        // The gap is convex in time: find its lowest point, then the first touch before it.
        float lo = 0.0f, hi = 1.0f;
        for (int k = 0; k < 100; ++k) {
            const float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            (gap(m1) < gap(m2) ? hi : lo) = gap(m1) < gap(m2) ? m2 : m1;
        }
        const float lowest = 0.5f * (lo + hi);
        CapsuleSweepHit hit;
        const bool got = sweepCapsuleCapsule(centre, h1, r1, motion, other, h2, r2, hit);
        if (gap(lowest) > 1e-4f) {
            EXPECT_FALSE(got) << i;
            continue;
        }
        if (gap(lowest) > -1e-4f) {
            continue; // a graze: either answer is fair
        }
        float a = 0.0f, b = lowest;
        for (int k = 0; k < 60; ++k) {
            const float m = 0.5f * (a + b);
            (gap(m) > 0.0f ? a : b) = m;
        }
        ASSERT_TRUE(got) << i;
        ++hits;
        EXPECT_NEAR(hit.t, a, 1e-3f) << i;
        // The contact lies on the other capsule's surface and the normal points back at the mover.
        EXPECT_NEAR(capsuleGap(hit.point, 0.0f, 0.0f, other, h2, r2), 0.0f, 1e-3f) << i;
        EXPECT_LT(glm::dot(hit.normal, motion), 0.0f) << i;
        EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f) << i;
    }
    EXPECT_GT(hits, 100);
}

TEST(CapsuleCapsuleSweep, TouchingCountsOnlyWhenMovingIn) {
    struct Case {
        Vec3 centre, motion;
        bool hit;
        Vec3 normal;
    };
    // The other capsule stands at the origin; both have half segment 0.5 and radius 0.5.
    const Case cases[] = {
        {{0.9f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.0f}, true, {1, 0, 0}}, // side, pushing in
        {{0.9f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}, false, {}},        // side, leaving
        {{0.9f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.5f}, false, {}},        // side, sliding past
        {{0.0f, 1.9f, 0.3f},
         {0.0f, -0.5f, 0.0f},
         true,
         {0, 0.9487f, 0.3162f}},                                    // on its top, pressing
        {{0.0f, 1.9f, 0.3f}, {0.0f, 0.5f, 0.0f}, false, {}},        // on top, lifting off
        {{3.0f, 0.0f, 0.0f}, {-2.5f, 0.0f, 0.0f}, true, {1, 0, 0}}, // reaches it at t = 0.8
        {{3.0f, 0.0f, 0.0f}, {-1.9f, 0.0f, 0.0f}, false, {}},       // stops short
    };
    for (const auto& c : cases) {
        CapsuleSweepHit hit;
        const bool got =
            sweepCapsuleCapsule(c.centre, 0.5f, 0.5f, c.motion, Vec3(0.0f), 0.5f, 0.5f, hit);
        EXPECT_EQ(got, c.hit) << c.centre.x << "," << c.centre.y << " by " << c.motion.x;
        if (got && c.hit) {
            EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f);
            EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f);
            EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-3f);
        }
    }
}

TEST(CapsuleBoxSweep, MatchesAPlainSearchOnRandomCases) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        const Vec3 centre(u(rng) * 4, u(rng) * 3, u(rng) * 4);
        const Vec3 motion(u(rng) * 4, u(rng) * 3, u(rng) * 4);
        const Vec3 box(u(rng), u(rng), u(rng));
        const Vec3 half(1.0f + 0.8f * u(rng), 0.5f + 0.4f * u(rng), 1.0f + 0.8f * u(rng));
        const Quat turn = engine::angleAxis(u(rng) * 180.0f, engine::kUp);
        const float h = 0.5f + 0.4f * u(rng), r = 0.45f + 0.1f * u(rng);
        // In the box's frame: the capsule centre's distance to the box grown by the half segment.
        auto gap = [&](float t) {
            const Vec3 p = glm::inverse(turn) * (centre + motion * t - box);
            const Vec3 e(half.x, half.y + h, half.z);
            return glm::length(p - glm::clamp(p, -e, e)) - r;
        };
        if (gap(0.0f) <= 0.0f) {
            continue;
        }
        float lo = 0.0f, hi = 1.0f;
        for (int k = 0; k < 100; ++k) {
            const float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            (gap(m1) < gap(m2) ? hi : lo) = gap(m1) < gap(m2) ? m2 : m1;
        }
        const float lowest = 0.5f * (lo + hi);
        CapsuleSweepHit hit;
        const auto got = sweepCapsuleBox(centre, h, r, motion, box, turn, half, hit);
        ASSERT_TRUE(got.has_value()) << i;
        if (gap(lowest) > 1e-4f) {
            EXPECT_FALSE(*got) << i;
            continue;
        }
        if (gap(lowest) > -1e-4f) {
            continue;
        }
        float a = 0.0f, b = lowest;
        for (int k = 0; k < 60; ++k) {
            const float m = 0.5f * (a + b);
            (gap(m) > 0.0f ? a : b) = m;
        }
        ASSERT_TRUE(*got) << i;
        ++hits;
        EXPECT_NEAR(hit.t, a, 1e-3f) << i;
        EXPECT_LT(glm::dot(hit.normal, motion), 0.0f) << i;
        EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f) << i;
        // The contact lies on the box.
        const Vec3 local = glm::inverse(turn) * (hit.point - box);
        EXPECT_LT(glm::length(local - glm::clamp(local, -half, half)), 1e-3f) << i;
    }
    EXPECT_GT(hits, 100);
}

TEST(CapsuleBoxSweep, WallContactIsBesideTheCoreAndLeavingIsFree) {
    // A wall face at x = 2; the capsule (half segment 0.5, radius 0.5) stands beside it.
    const Vec3 wall(2.5f, 0.0f, 0.0f), half(0.5f, 2.0f, 5.0f);
    const Quat none(1, 0, 0, 0);
    CapsuleSweepHit hit;
    auto got =
        sweepCapsuleBox({0.0f, 0.0f, 0.0f}, 0.5f, 0.5f, {3.0f, 0.0f, 0.0f}, wall, none, half, hit);
    ASSERT_TRUE(got && *got);
    EXPECT_NEAR(hit.t, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 2.0f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f); // level with the capsule's middle, not an end
    CapsuleSweepHit away;
    got = sweepCapsuleBox({1.5f, 0.0f, 0.0f}, 0.5f, 0.5f, {-1.0f, 0.0f, 0.0f}, wall, none, half,
                          away);
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(*got);
    // Centre inside the box: left to the general cast.
    EXPECT_FALSE(
        sweepCapsuleBox(wall, 0.5f, 0.5f, {1.0f, 0.0f, 0.0f}, wall, none, half, away).has_value());
}
