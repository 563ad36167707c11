/*
 * Builds triangle meshes for simple solids and a flat grid. The round shapes other than the
 * icosphere describe their outline as rows from top to bottom, which lathe turns into rings of
 * vertices joined by triangles, while disc closes flat ends. Segment, ring and division counts are
 * raised to a minimum before anything is divided by them. Triangles go through addTriangleFacing,
 * which reads positions back from the mesh, so vertices must be added before the triangles that
 * use them, but the corner order at the call sites is free.
 */
#include "engine/render/generate/primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// One ring of a surface of revolution; radius 0 is a pole, closed with a fan.
struct Row {
    // Compared with exactly 0.0f to detect a pole, so builders must store a true zero, not a sine
    // that rounds to almost zero.
    float radius;
    float y;
    Vec2 normal; // (outward, up) in the profile plane
    float v;
};

// Angle 0 points along +Z and a quarter turn along +X: radius 2 at pi / 2 gives roughly (2, y, 0).
Vec3 around(float radius, float angle, float y) {
    return {radius * std::sin(angle), y, radius * std::cos(angle)};
}

// A ring has segments + 1 vertices: on an open ring the last repeats the first position with u = 1
// instead of 0, so the texture does not run backwards across the closing segment.
void lathe(MeshData& m, const std::vector<Row>& rows, int segments, const Vec4& colour) {
    std::vector<std::uint32_t> previous;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        std::vector<std::uint32_t> ring;
        for (int s = 0; s <= segments; ++s) {
            // A pole's vertex sits mid-segment so its uv and fan triangle line up.
            const float t = (static_cast<float>(s) + (row.radius == 0.0f ? 0.5f : 0.0f)) /
                            static_cast<float>(segments);
            const float a = t * 2.0f * kPi;
            const Vec3 n = glm::normalize(around(row.normal.x, a, row.normal.y));
            ring.push_back(m.addVertex(around(row.radius, a, row.y), n, colour, {t, row.v}));
        }
        if (r > 0) {
            const bool topPole = rows[r - 1].radius == 0.0f;
            const bool bottomPole = row.radius == 0.0f;
            for (int s = 0; s < segments; ++s) {
                // The quad between two rings: a and b lie on the earlier ring, d and c opposite
                // them on the current one.
                const std::uint32_t a = previous[s], b = previous[s + 1];
                const std::uint32_t c = ring[s + 1], d = ring[s];
                const float mid = (static_cast<float>(s) + 0.5f) / segments * 2.0f * kPi;
                const Vec3 out = around(1.0f, mid, 0.0f);
                // The reference direction must be on the right side of the face, not exact.
                // Straight out is nearly perpendicular to the normal of an almost level band, such
                // as one beside a sphere's pole, so the mean profile normal tilts it: upness 1
                // gives 1 outward to 2 up.
                const float upness = (rows[r - 1].normal.y + row.normal.y) * 0.5f;
                const Vec3 facing = glm::normalize(out + Vec3{0.0f, upness * 2.0f, 0.0f});
                // The vertices of a pole share one position, so half of the quad has no area and
                // is left out: a-d-c when the current row is a pole, a-c-b when the earlier one
                // is.
                if (!bottomPole) {
                    addTriangleFacing(m, a, d, c, facing);
                }
                if (!topPole) {
                    addTriangleFacing(m, a, c, b, facing);
                }
            }
        }
        previous = std::move(ring);
    }
}

// Adds its own vertices with a vertical normal instead of reusing the side's, which keeps the rim
// a hard edge. The angles follow the same formula as in lathe, so the rim meets the side's ring.
void disc(MeshData& m, float radius, float y, bool up, int segments, const Vec4& colour) {
    const Vec3 n{0.0f, up ? 1.0f : -1.0f, 0.0f};
    const std::uint32_t centre = m.addVertex({0.0f, y, 0.0f}, n, colour, {0.5f, 0.5f});
    std::vector<std::uint32_t> ring;
    for (int s = 0; s <= segments; ++s) {
        const float a = static_cast<float>(s) / segments * 2.0f * kPi;
        const Vec3 p = around(radius, a, y);
        ring.push_back(
            m.addVertex(p, n, colour, {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}));
    }
    for (int s = 0; s < segments; ++s) {
        addTriangleFacing(m, centre, ring[s], ring[s + 1], n);
    }
}

} // namespace

void addTriangleFacing(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                       const Vec3& outward) {
    const Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    // The cross product points to the side from which a, b, c run counter-clockwise. A zero dot,
    // as from a triangle without area, keeps the given order.
    if (glm::dot(n, outward) < 0.0f) {
        std::swap(b, c);
    }
    m.addTriangle(a, b, c);
}

MeshData makeBox(const Vec3& size, const Vec4& colour) {
    MeshData m;
    // Half extents; abs makes a negative size give the same box as a positive one.
    const Vec3 h = glm::abs(size) * 0.5f;
    // Each face: its normal and two in-plane axes.
    const std::array<std::array<Vec3, 3>, 6> faces{{
        {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{0, 1, 0}},
        {Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 1, 0}},
        {Vec3{0, 1, 0}, Vec3{1, 0, 0}, Vec3{0, 0, -1}},
        {Vec3{0, -1, 0}, Vec3{1, 0, 0}, Vec3{0, 0, 1}},
        {Vec3{0, 0, 1}, Vec3{1, 0, 0}, Vec3{0, 1, 0}},
        {Vec3{0, 0, -1}, Vec3{-1, 0, 0}, Vec3{0, 1, 0}},
    }};
    // Faces share no vertices, 24 in all, because a corner needs a different normal on each of its
    // three faces.
    for (const auto& f : faces) {
        const Vec3 n = f[0], u = f[1], v = f[2];
        std::array<std::uint32_t, 4> q{};
        const std::array<Vec2, 4> corners{Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, 1}};
        for (int i = 0; i < 4; ++i) {
            // The sum has 1 or -1 in each component, which h scales: size (2, 4, 6), face +X,
            // corner (-1, -1) gives (1, -1, 1) * (1, 2, 3) = (1, -2, 3).
            const Vec3 p = (n + u * corners[i].x + v * corners[i].y) * h;
            q[i] = m.addVertex(p, n, colour, (corners[i] + 1.0f) * 0.5f);
        }
        addTriangleFacing(m, q[0], q[1], q[2], n);
        addTriangleFacing(m, q[0], q[2], q[3], n);
    }
    return m;
}

MeshData makeUvSphere(float radius, int segments, int rings, const Vec4& colour) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<Row> rows;
    for (int i = 0; i <= rings; ++i) {
        const float theta = static_cast<float>(i) / rings * kPi;
        // sin(pi) in float is not exactly zero, so both ends are set by hand; otherwise lathe
        // would not see the bottom row as a pole.
        const float s = (i == 0 || i == rings) ? 0.0f : std::sin(theta);
        rows.push_back({radius * s,
                        radius * std::cos(theta),
                        {s, std::cos(theta)},
                        1.0f - static_cast<float>(i) / rings});
    }
    MeshData m;
    lathe(m, rows, segments, colour);
    return m;
}

MeshData makeIcoSphere(float radius, int subdivisions, const Vec4& colour) {
    // The golden ratio, which places the 12 corners of a regular icosahedron.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vec3> v{{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                        {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : v) {
        p = glm::normalize(p);
    }
    std::vector<std::array<std::uint32_t, 3>> f{
        {0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
        {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    // Five steps already give 20 * 4^5 = 20480 faces, with three vertices apiece.
    subdivisions = std::clamp(subdivisions, 0, 5);
    for (int s = 0; s < subdivisions; ++s) {
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> mids;
        auto mid = [&](std::uint32_t a, std::uint32_t b) {
            // The smaller index goes first, so both triangles on an edge find the same midpoint
            // whichever way they walk it.
            const auto key = std::minmax(a, b);
            auto it = mids.find(key);
            if (it != mids.end()) {
                return it->second;
            }
            // Normalising lifts the midpoint from the chord onto the unit sphere.
            v.push_back(glm::normalize(v[a] + v[b]));
            const auto i = static_cast<std::uint32_t>(v.size() - 1);
            mids.emplace(key, i);
            return i;
        };
        std::vector<std::array<std::uint32_t, 3>> next;
        for (const auto& tri : f) {
            const auto ab = mid(tri[0], tri[1]), bc = mid(tri[1], tri[2]), ca = mid(tri[2], tri[0]);
            // Three corner triangles and the middle one, in the parent's winding.
            next.push_back({tri[0], ab, ca});
            next.push_back({tri[1], bc, ab});
            next.push_back({tri[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        f = std::move(next);
    }
    MeshData m;
    for (const auto& tri : f) {
        // The sphere is centred on the origin, so the centroid is also a direction out of the
        // face.
        const Vec3 centroid = (v[tri[0]] + v[tri[1]] + v[tri[2]]) / 3.0f;
        std::array<std::uint32_t, 3> idx{};
        for (int k = 0; k < 3; ++k) {
            const Vec3 p = v[tri[k]];
            const Vec2 uv{0.5f + std::atan2(p.x, p.z) / (2.0f * kPi), 0.5f + std::asin(p.y) / kPi};
            idx[k] = m.addVertex(p * radius, p, colour, uv);
        }
        addTriangleFacing(m, idx[0], idx[1], idx[2], centroid);
    }
    m.computeNormals(Shading::Flat);
    return m;
}

MeshData makeCapsule(float radius, float height, int segments, int capRings, const Vec4& colour) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    height = std::max(height, 2.0f * radius);
    // Half the straight part, not below 0 after the line above: radius 0.5 and height 2 give 0.5,
    // so the cap centres sit at y = 0.5 and -0.5.
    const float half = height * 0.5f - radius;
    std::vector<Row> rows;
    // Maps y from -height / 2..height / 2 to 0..1; the fallback avoids dividing by zero when
    // radius and height are both 0.
    auto v = [&](float y) { return height > 0.0f ? y / height + 0.5f : 0.5f; };
    for (int i = 0; i <= capRings; ++i) {
        const float theta = static_cast<float>(i) / capRings * kPi * 0.5f;
        const float s = i == 0 ? 0.0f : std::sin(theta);
        const float y = half + radius * std::cos(theta);
        rows.push_back({radius * s, y, {s, std::cos(theta)}, v(y)});
    }
    // With no straight middle the equator row would repeat as a band of zero height.
    for (int i = half > 1e-5f ? 0 : 1; i <= capRings; ++i) {
        // With a straight middle this cap begins at its own equator, and lathe joins the two
        // equator rows into the wall. For capRings 3 that makes 8 rows, against 7 without a
        // middle.
        const float theta = kPi * 0.5f + static_cast<float>(i) / capRings * kPi * 0.5f;
        const float s = i == capRings ? 0.0f : std::sin(theta);
        const float y = -half + radius * std::cos(theta);
        rows.push_back({radius * s, y, {s, std::cos(theta)}, v(y)});
    }
    MeshData m;
    lathe(m, rows, segments, colour);
    return m;
}

MeshData makeCylinder(float radiusBottom, float radiusTop, float height, int segments,
                      const Vec4& colour) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    // Side normals tilt with the taper.
    const Vec2 n = glm::normalize(Vec2{height, radiusBottom - radiusTop});
    MeshData m;
    lathe(m, {{radiusTop, h, n, 1.0f}, {radiusBottom, -h, n, 0.0f}}, segments, colour);
    // An end of radius 0 is a pole that lathe has already closed.
    if (radiusTop > 0.0f) {
        disc(m, radiusTop, h, true, segments, colour);
    }
    if (radiusBottom > 0.0f) {
        disc(m, radiusBottom, -h, false, segments, colour);
    }
    return m;
}

MeshData makeCone(float radius, float height, int segments, const Vec4& colour) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    const Vec2 n = glm::normalize(Vec2{height, radius});
    MeshData m;
    // The tip becomes one vertex per segment, with a normal through that segment's middle, since a
    // single shared normal could not suit the whole side.
    lathe(m, {{0.0f, h, n, 1.0f}, {radius, -h, n, 0.0f}}, segments, colour);
    disc(m, radius, -h, false, segments, colour);
    return m;
}

MeshData makePlane(float sizeX, float sizeZ, int divX, int divZ, const Vec4& colour) {
    divX = std::max(divX, 1);
    divZ = std::max(divZ, 1);
    MeshData m;
    const Vec3 up{0.0f, 1.0f, 0.0f};
    for (int z = 0; z <= divZ; ++z) {
        for (int x = 0; x <= divX; ++x) {
            const Vec2 uv{static_cast<float>(x) / divX, static_cast<float>(z) / divZ};
            // Added row by row along z, which the index formula below relies on; uv doubles as the
            // fraction of the way across the plane.
            m.addVertex({(uv.x - 0.5f) * sizeX, 0.0f, (uv.y - 0.5f) * sizeZ}, up, colour, uv);
        }
    }
    for (int z = 0; z < divZ; ++z) {
        for (int x = 0; x < divX; ++x) {
            // With divX 2, cell x = 1, z = 1 gives i = 4 and row = 3, so the triangles are 4-7-5
            // and 5-7-8.
            const auto i = static_cast<std::uint32_t>(z * (divX + 1) + x);
            const auto row = static_cast<std::uint32_t>(divX + 1);
            addTriangleFacing(m, i, i + row, i + 1, up);
            addTriangleFacing(m, i + 1, i + row, i + row + 1, up);
        }
    }
    return m;
}

} // namespace engine
