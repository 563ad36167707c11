#include "engine/physics/capsule_sweep.h"

#include <algorithm>
#include <cmath>
#include <optional>

// The capsule is the set of points within `radius` of its core segment. Sweeping it against a
// triangle, the first touch is between one of these feature pairs: a segment end's sphere and the
// triangle's face, edges or corners; a corner or an edge and the segment's side. Each gives an
// entry time in closed form; the earliest entry moving inwards wins. Work is done relative to the
// capsule's centre to keep floats small.

namespace engine {

namespace {

// When a point moving along t in 0..1 first comes within reach: the smaller root of
// a·t² + 2b·t + c = 0, where a is the squared speed, b the approach and c the squared gap less
// the squared reach (c ≤ 0: already within reach at 0). None when it never gets there.
std::optional<float> entryTime(float a, float b, float c) {
    if (a < 1e-12f) {
        return std::nullopt;
    }
    const float disc = b * b - a * c;
    if (disc < 0.0f) {
        return std::nullopt;
    }
    return c <= 0.0f ? 0.0f : (-b - std::sqrt(disc)) / a;
}

struct Sweeper {
    Vec3 d;  // motion
    float h; // half segment
    float r; // radius
    float minApproach;
    CapsuleSweepHit best;
    bool found = false;

    void keep(float t, const Vec3& n, const Vec3& p) {
        if (t < 0.0f || t > best.t || (found && t == best.t)) {
            return;
        }
        // Only what the capsule moves into stops it.
        if (glm::dot(n, d) >= -minApproach) {
            return;
        }
        best.t = t;
        best.normal = n;
        best.point = p;
        found = true;
    }

    // A capsule segment end x0 moving by v against the sphere of radius r round a corner.
    void pointSphere(const Vec3& x0, const Vec3& v, const Vec3& corner) {
        const Vec3& centre = corner;
        Vec3 m = x0 - centre;
        float a = glm::dot(v, v);
        float b = glm::dot(m, v);
        float c = glm::dot(m, m) - r * r;
        const auto entry = entryTime(a, b, c);
        if (!entry) {
            return;
        }
        const float t = *entry;
        if (t > best.t) {
            return;
        }
        Vec3 sep = m + v * t;
        float len = glm::length(sep);
        if (len < 1e-7f) {
            return;
        }
        keep(t, sep / len, corner);
    }

    // A capsule segment end X0 moving by d against the cylinder of radius r round edge e0-e1.
    void pointEdge(const Vec3& x0, const Vec3& e0, const Vec3& e1) {
        Vec3 e = e1 - e0;
        float ee = glm::dot(e, e);
        if (ee < 1e-12f) {
            return;
        }
        Vec3 w = x0 - e0;
        Vec3 wp = w - e * (glm::dot(w, e) / ee);
        Vec3 vp = d - e * (glm::dot(d, e) / ee);
        float a = glm::dot(vp, vp);
        float b = glm::dot(wp, vp);
        float c = glm::dot(wp, wp) - r * r;
        const auto entry = entryTime(a, b, c);
        if (!entry) {
            return;
        }
        const float t = *entry;
        if (t > best.t) {
            return;
        }
        Vec3 x = x0 + d * t;
        float s = glm::dot(x - e0, e) / ee;
        if (s < 0.0f || s > 1.0f) {
            return;
        }
        Vec3 sep = wp + vp * t;
        float len = glm::length(sep);
        if (len < 1e-7f) {
            return;
        }
        keep(t, sep / len, e0 + e * s);
    }

    // A triangle corner v against the side of the capsule's upright segment.
    void cornerSide(const Vec3& v) {
        if (h <= 0.0f) {
            return;
        }
        // Relative to the capsule the corner moves by -d.
        float vx = -d.x, vz = -d.z;
        float a = vx * vx + vz * vz;
        float b = v.x * vx + v.z * vz;
        float c = v.x * v.x + v.z * v.z - r * r;
        const auto entry = entryTime(a, b, c);
        if (!entry) {
            return;
        }
        const float t = *entry;
        if (t > best.t) {
            return;
        }
        float y = v.y - d.y * t;
        if (y < -h || y > h) {
            return;
        }
        float px = v.x + vx * t, pz = v.z + vz * t;
        float len = std::sqrt(px * px + pz * pz);
        if (len < 1e-7f) {
            return;
        }
        keep(t, Vec3(-px, 0.0f, -pz) / len, v);
    }

    // A triangle edge against the side of the capsule's segment.
    void edgeSide(const Vec3& e0, const Vec3& e1) {
        if (h <= 0.0f) {
            return;
        }
        Vec3 e = e1 - e0;
        Vec3 n(e.z, 0.0f, -e.x); // across both the upright axis and the edge
        float nl = std::sqrt(n.x * n.x + n.z * n.z);
        if (nl < 1e-6f * glm::length(e)) {
            return; // upright edges meet the segment ends first
        }
        n /= nl;
        float g0 = -glm::dot(n, e0);
        float gv = glm::dot(n, d);
        float sigma = g0 > 1e-7f ? 1.0f : g0 < -1e-7f ? -1.0f : (gv > 0.0f ? -1.0f : 1.0f);
        float f0 = sigma * g0, fv = sigma * gv;
        if (fv >= 0.0f) {
            return;
        }
        float t = f0 > r ? (r - f0) / fv : 0.0f;
        if (t > best.t) {
            return;
        }
        // Closest points of the segment's line at t and the edge's line.
        Vec3 rel = d * t - e0;
        float ee = glm::dot(e, e);
        float den = ee - e.y * e.y;
        float w = (glm::dot(e, rel) - rel.y * e.y) / den;
        float y = w * e.y - rel.y;
        if (w < 0.0f || w > 1.0f || y < -h || y > h) {
            return;
        }
        keep(t, n * sigma, e0 + e * w);
    }

    static bool inside(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
        Vec3 v0 = b - a, v1 = c - a, v2 = p - a;
        float d00 = glm::dot(v0, v0), d01 = glm::dot(v0, v1), d11 = glm::dot(v1, v1);
        float d20 = glm::dot(v2, v0), d21 = glm::dot(v2, v1);
        float den = d00 * d11 - d01 * d01;
        if (den <= 0.0f) {
            return false;
        }
        float v = (d11 * d20 - d01 * d21) / den;
        float w = (d00 * d21 - d01 * d20) / den;
        constexpr float eps = -1e-6f;
        return v >= eps && w >= eps && v + w <= 1.0f - eps;
    }
};

} // namespace

Vec3 triangleNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 n = glm::cross(b - a, c - a);
    float area = glm::length(n);
    return area > 1e-10f ? n / area : Vec3(0.0f);
}

bool sweepCapsuleTriangle(const Vec3& centre, float halfSegment, float radius, const Vec3& motion,
                          const Vec3& a, const Vec3& b, const Vec3& c, CapsuleSweepHit& hit) {
    return sweepCapsuleTriangle(centre, halfSegment, radius, motion, a, b, c,
                                triangleNormal(a, b, c), hit);
}

bool sweepCapsuleTriangle(const Vec3& centre, float halfSegment, float radius, const Vec3& motion,
                          const Vec3& a0, const Vec3& b0, const Vec3& c0, const Vec3& nf,
                          CapsuleSweepHit& hit) {
    Sweeper s{motion, std::max(0.0f, halfSegment), radius, 1e-4f * glm::length(motion), hit};
    const Vec3 a = a0 - centre, b = b0 - centre, c = c0 - centre;
    const Vec3 ends[2] = {Vec3(0.0f, -s.h, 0.0f), Vec3(0.0f, s.h, 0.0f)};

    if (nf != Vec3(0.0f)) {
        // Nothing to do when the swept segment stays beyond reach of the triangle's plane.
        float lo = 1e30f, hi = -1e30f;
        for (const Vec3& e : ends) {
            for (float t : {0.0f, 1.0f}) {
                float f = glm::dot(nf, e + motion * t - a);
                lo = std::min(lo, f);
                hi = std::max(hi, f);
            }
        }
        if (lo > radius || hi < -radius) {
            return false;
        }
        float gc = -glm::dot(nf, a);
        float gv = glm::dot(nf, motion);
        float sigma = gc > 1e-7f ? 1.0f : gc < -1e-7f ? -1.0f : (gv > 0.0f ? -1.0f : 1.0f);
        Vec3 n = nf * sigma;
        float fv = sigma * gv;
        if (fv < 0.0f) {
            for (const Vec3& e : ends) {
                float f0 = glm::dot(n, e - a);
                if (f0 < -radius) {
                    continue; // wholly through: the crossing below or another feature decides
                }
                float t = f0 > radius ? (radius - f0) / fv : 0.0f;
                if (t > s.best.t) {
                    continue;
                }
                Vec3 x = e + motion * t;
                Vec3 q = x - n * glm::dot(n, x - a);
                if (Sweeper::inside(q, a, b, c)) {
                    s.keep(t, n, q);
                }
            }
            // A segment already through the triangle.
            float f0 = glm::dot(n, ends[0] - a), f1 = glm::dot(n, ends[1] - a);
            if ((f0 < 0.0f) != (f1 < 0.0f)) {
                Vec3 q = ends[0] + (ends[1] - ends[0]) * (f0 / (f0 - f1));
                if (Sweeper::inside(q, a, b, c)) {
                    s.keep(0.0f, n, q + centre);
                }
            }
        }
    }
    const Vec3 corners[3] = {a, b, c};
    const Vec3 triLo = glm::min(a, glm::min(b, c)), triHi = glm::max(a, glm::max(b, c));
    const Vec3 step = glm::min(motion, Vec3(0.0f)), stepHi = glm::max(motion, Vec3(0.0f));
    auto reaches = [&](const Vec3& lo, const Vec3& hi) {
        return lo.x <= triHi.x && triLo.x <= hi.x && lo.y <= triHi.y && triLo.y <= hi.y &&
               lo.z <= triHi.z && triLo.z <= hi.z;
    };
    // Each segment end's swept sphere, and the side between them, only where they can reach.
    const Vec3 ball(radius);
    const bool endReaches[2] = {reaches(ends[0] + step - ball, ends[0] + stepHi + ball),
                                reaches(ends[1] + step - ball, ends[1] + stepHi + ball)};
    const bool sideReaches = s.h > 0.0f &&
                             reaches(ends[0] + step - ball, ends[1] + stepHi + ball) &&
                             triHi.y >= -s.h + step.y && triLo.y <= s.h + stepHi.y;
    for (int i = 0; i < 3; ++i) {
        const Vec3& p = corners[i];
        const Vec3& q = corners[(i + 1) % 3];
        for (int e = 0; e < 2; ++e) {
            if (endReaches[e]) {
                s.pointEdge(ends[e], p, q);
                s.pointSphere(ends[e], motion, p);
            }
        }
        if (sideReaches) {
            s.cornerSide(p);
            s.edgeSide(p, q);
        }
    }
    if (!s.found) {
        return false;
    }
    hit = s.best;
    hit.point += centre;
    return true;
}

// Two upright capsules touch when the first's centre comes within the sum of radii of a core
// segment as long as both cores together: a ray against one upright capsule.
bool sweepCapsuleCapsule(const Vec3& centre, float halfSegment, float radius, const Vec3& motion,
                         const Vec3& otherCentre, float otherHalfSegment, float otherRadius,
                         CapsuleSweepHit& hit) {
    const float h1 = std::max(0.0f, halfSegment), h2 = std::max(0.0f, otherHalfSegment);
    const float core = h1 + h2, reach = radius + otherRadius;
    const Vec3 m = centre - otherCentre;
    const Vec3& d = motion;
    const float minApproach = 1e-4f * glm::length(d);
    float best = 2.0f;
    Vec3 sep(0.0f);
    auto consider = [&](float t, const Vec3& s) {
        if (t >= 0.0f && t <= 1.0f && t < best) {
            best = t;
            sep = s;
        }
    };
    // Already within reach: the nearest point of the core decides.
    const Vec3 near0(0.0f, std::clamp(m.y, -core, core), 0.0f);
    if (glm::dot(m - near0, m - near0) <= reach * reach) {
        consider(0.0f, m - near0);
    } else {
        // The side of the core.
        if (const auto t = entryTime(d.x * d.x + d.z * d.z, m.x * d.x + m.z * d.z,
                                     m.x * m.x + m.z * m.z - reach * reach)) {
            const Vec3 at = m + d * *t;
            if (at.y >= -core && at.y <= core) {
                consider(*t, Vec3(at.x, 0.0f, at.z));
            }
        }
        // The rounded ends.
        const float aa = glm::dot(d, d);
        if (aa > 1e-12f) {
            for (float end : {-core, core}) {
                const Vec3 e(0.0f, end, 0.0f);
                const Vec3 w = m - e;
                const auto entry = entryTime(aa, glm::dot(w, d), glm::dot(w, w) - reach * reach);
                if (!entry) {
                    continue;
                }
                const float t = *entry;
                const Vec3 at = m + d * t;
                if ((end > 0.0f && at.y >= core) || (end < 0.0f && at.y <= -core) || core == 0.0f) {
                    consider(t, at - e);
                }
            }
        }
    }
    if (best > 1.0f || best > hit.t) {
        return false;
    }
    const float len = glm::length(sep);
    if (len < 1e-7f) {
        return false;
    }
    const Vec3 n = sep / len;
    // Only what the capsule moves into stops it.
    if (glm::dot(n, d) >= -minApproach) {
        return false;
    }
    // The contact on the other capsule: its surface where the two cores overlap in height.
    const float y = centre.y + d.y * best;
    const float lo = std::max(y - h1, otherCentre.y - h2),
                hi = std::min(y + h1, otherCentre.y + h2);
    const float at = std::clamp(0.5f * (lo + hi), otherCentre.y - h2, otherCentre.y + h2);
    hit.t = best;
    hit.normal = n;
    hit.point = Vec3(otherCentre.x, at, otherCentre.z) + n * otherRadius;
    return true;
}

namespace {

// First time in [0, 1] the point p + t d enters the box [-e, e], or a value above 1.
float enterBox(const Vec3& p, const Vec3& d, const Vec3& e) {
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (p[i] < -e[i] || p[i] > e[i]) {
                return 2.0f;
            }
            continue;
        }
        float t0 = (-e[i] - p[i]) / d[i], t1 = (e[i] - p[i]) / d[i];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        if (lo > hi) {
            return 2.0f;
        }
    }
    return lo;
}

// First time the point enters a ball of radius r round c, or a value above 1.
float enterBall(const Vec3& p, const Vec3& d, const Vec3& c, float r) {
    const Vec3 m = p - c;
    const float a = glm::dot(d, d), b = glm::dot(m, d), k = glm::dot(m, m) - r * r;
    const float disc = b * b - a * k;
    if (a < 1e-12f || disc < 0.0f) {
        return 2.0f;
    }
    const float t = (-b - std::sqrt(disc)) / a;
    return t >= 0.0f ? t : 2.0f;
}

// First time the point enters the cylinder of radius r round the box edge along `axis` whose
// other two coordinates are `at`, within the edge's length.
float enterEdge(const Vec3& p, const Vec3& d, int axis, const Vec3& at, float length, float r) {
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    const float mx = p[i] - at[i], mz = p[j] - at[j];
    const float a = d[i] * d[i] + d[j] * d[j], b = mx * d[i] + mz * d[j];
    const float k = mx * mx + mz * mz - r * r;
    const float disc = b * b - a * k;
    if (a < 1e-12f || disc < 0.0f) {
        return 2.0f;
    }
    const float t = (-b - std::sqrt(disc)) / a;
    const float along = p[axis] + d[axis] * t;
    return t >= 0.0f && along >= -length && along <= length ? t : 2.0f;
}

} // namespace

// In the box's frame the capsule's core stays upright, so it touches the box when its centre comes
// within the radius of the box grown by the half segment up and down: the earliest entry into
// that rounded box is the earliest over its pieces (the box grown along each axis, the edges'
// cylinders, the corners' balls).
std::optional<bool> sweepCapsuleBox(const Vec3& centre, float halfSegment, float radius,
                                    const Vec3& motion, const Vec3& boxCentre, const Quat& turn,
                                    const Vec3& half, CapsuleSweepHit& hit) {
    const float h = std::max(0.0f, halfSegment);
    const Quat back = glm::inverse(turn);
    const Vec3 p = back * (centre - boxCentre);
    const Vec3 d = back * motion;
    const Vec3 e(half.x, half.y + h, half.z);
    const Vec3 in0 = glm::clamp(p, -e, e);
    float t = 2.0f;
    if (glm::dot(p - in0, p - in0) <= radius * radius) {
        if (glm::dot(p - in0, p - in0) < 1e-12f) {
            return std::nullopt;
        }
        t = 0.0f;
    } else {
        for (int axis = 0; axis < 3; ++axis) {
            Vec3 grown = e;
            grown[axis] += radius;
            t = std::min(t, enterBox(p, d, grown));
            const int i = (axis + 1) % 3, j = (axis + 2) % 3;
            for (float si : {-1.0f, 1.0f}) {
                for (float sj : {-1.0f, 1.0f}) {
                    Vec3 at(0.0f);
                    at[i] = si * e[i];
                    at[j] = sj * e[j];
                    t = std::min(t, enterEdge(p, d, axis, at, e[axis], radius));
                }
            }
        }
        for (int c = 0; c < 8; ++c) {
            const Vec3 corner(c & 1 ? e.x : -e.x, c & 2 ? e.y : -e.y, c & 4 ? e.z : -e.z);
            t = std::min(t, enterBall(p, d, corner, radius));
        }
    }
    if (t > 1.0f || t > hit.t) {
        return false;
    }
    const Vec3 q = p + d * t;
    const Vec3 nearest = glm::clamp(q, -e, e);
    const float len = glm::length(q - nearest);
    if (len < 1e-7f) {
        return std::nullopt;
    }
    const Vec3 n = (q - nearest) / len;
    // Only what the capsule moves into stops it.
    if (glm::dot(n, d) >= -1e-4f * glm::length(d)) {
        return false;
    }
    // The contact on the box: where the core's height range meets the box's, else its nearer face.
    const float lo = std::max(q.y - h, -half.y), hi = std::min(q.y + h, half.y);
    const float y = std::clamp(0.5f * (lo + hi), -half.y, half.y);
    hit.t = t;
    hit.normal = turn * n;
    hit.point = boxCentre + turn * Vec3(nearest.x, y, nearest.z);
    return true;
}

} // namespace engine
