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
