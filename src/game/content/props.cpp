/*
 * Builds the scene's props as meshes in code, with y = 0 as the ground. Each builder fills a mesh
 * of its own from boxes, cylinders, cones and spheres, or from triangles laid by hand, then hands
 * it back by value; nothing mutable is shared between calls. Parts carry their colour in their
 * vertices, and normals are worked out last, over the assembled shape, except for the card trees,
 * which keep the ones they were given. Variation comes from hashes and noise driven by the seed,
 * so equal arguments rebuild the same prop.
 */
#include "game/content/props.h"

#include "engine/render/generate/noise.h"
#include "engine/render/generate/primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace game {

using namespace engine;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Mat4 pose(const Vec3& position, const Vec3& eulerDeg = Vec3{0.0f}, const Vec3& scale = Vec3{1.0f}) {
    // Read from right to left: scale along the part's own axes, then turn it, then move it. A part
    // is therefore turned about its own origin, wherever it ends up.
    return glm::translate(Mat4{1.0f}, position) * glm::mat4_cast(eulerDegrees(eulerDeg)) *
           glm::scale(Mat4{1.0f}, scale);
}

void put(MeshData& into, const MeshData& part, const Vec3& position,
         const Vec3& eulerDeg = Vec3{0.0f}, const Vec3& scale = Vec3{1.0f}) {
    into.append(part, pose(position, eulerDeg, scale));
}

MeshData finish(MeshData m) {
    // Replaces the placeholder normals given while building, so it has to run after the last part
    // is in.
    m.computeNormals(Shading::Flat);
    return m;
}

// Factors above 1 lighten, with the clamp keeping the channels in range; alpha is left alone.
Vec4 shade(const Vec4& c, float f) {
    return {glm::clamp(Vec3(c) * f, 0.0f, 1.0f), c.a};
}

// Smooth bumpiness on the unit sphere: equal directions get equal values, so shared corners of
// an unwelded mesh move together and the surface stays closed.
float lumps(const Vec3& d, std::uint32_t seed) {
    const float a = perlinNoise(d.x * 1.7f + d.y * 0.6f, d.z * 1.7f - d.y * 0.9f, seed);
    // The second layer is finer and uses its own seed and an offset, so the two don't line up. The
    // weights add up to 1, which keeps the sum within the noise's own range.
    const float b = perlinNoise(d.y * 2.3f + 11.0f, d.x * 2.3f - d.z * 1.1f, seed + 1);
    return 0.6f * a + 0.4f * b;
}

// The open side of a cone or frustum from `bottom` to `top` (no base, which only shows from
// below), facing out.
void skirt(MeshData& m, float radiusBottom, float radiusTop, float bottom, float top, int segments,
           float turnDeg, const Vec4& colour) {
    const float turn = glm::radians(turnDeg);
    for (int i = 0; i < segments; ++i) {
        const float a0 = turn + 2.0f * kPi * static_cast<float>(i) / segments;
        const float a1 = turn + 2.0f * kPi * static_cast<float>(i + 1) / segments;
        const Vec3 d0{std::cos(a0), 0.0f, std::sin(a0)};
        const Vec3 d1{std::cos(a1), 0.0f, std::sin(a1)};
        const Vec3 b0 = d0 * radiusBottom + Vec3{0.0f, bottom, 0.0f};
        const Vec3 b1 = d1 * radiusBottom + Vec3{0.0f, bottom, 0.0f};
        const Vec3 t0 = d0 * radiusTop + Vec3{0.0f, top, 0.0f};
        const Vec3 t1 = d1 * radiusTop + Vec3{0.0f, top, 0.0f};
        // Puts a triangle in whichever winding faces away from the axis, so the calls below
        // needn't care about corner order. `d0 + d1` points out through the middle of the segment;
        // it is level, so the test needs `bottom` and `top` to differ.
        const auto facingOut = [&](Vec3 a, Vec3 b, Vec3 c) {
            const Vec3 out = d0 + d1;
            if (glm::dot(glm::cross(b - a, c - a), out) < 0.0f) {
                std::swap(b, c);
            }
            const Vec3 n{0.0f, 1.0f, 0.0f};
            // Three new vertices per triangle, shared with no neighbour, so that each face can
            // have its own flat normal.
            m.addTriangle(m.addVertex(a, n, colour), m.addVertex(b, n, colour),
                          m.addVertex(c, n, colour));
        };
        facingOut(b0, b1, t0);
        // With a top radius of zero `t0` and `t1` are the same point, and this second triangle
        // would have no area.
        if (radiusTop > 0.0f) {
            facingOut(t0, b1, t1);
        }
    }
}

// One tier as two crossed upright triangles seen from both sides, green below and snow at the
// top; lit as if facing up, like the tier's sunlit slope.
void card(MeshData& m, float radius, float bottom, float top, float turnDeg, const Vec4& green,
          const Vec4& snow, float snowReach) {
    const Vec3 up{0.0f, 1.0f, 0.0f};
    // The corners' colours blend across the triangle, so a style's snow reach can only set how
    // white the tip is: 0.58 gives about 0.93 snow, and 0.75 is clamped to full snow.
    const Vec4 tip = glm::mix(green, snow, std::clamp(snowReach * 1.6f, 0.0f, 1.0f));
    const Vec4 base = shade(green, 1.25f);
    for (int plane = 0; plane < 2; ++plane) {
        const float a = glm::radians(turnDeg + 90.0f * static_cast<float>(plane));
        const Vec3 side{std::cos(a) * radius, 0.0f, std::sin(a) * radius};
        const std::uint32_t l = m.addVertex(Vec3{0.0f, bottom, 0.0f} - side, up, base);
        const std::uint32_t r = m.addVertex(Vec3{0.0f, bottom, 0.0f} + side, up, base);
        const std::uint32_t t = m.addVertex(Vec3{0.0f, top, 0.0f}, up, tip);
        // The same three vertices in both windings, so the card shows from either side with back
        // faces culled. Sharing them also gives both sides the same upward normal.
        m.addTriangle(l, r, t);
        m.addTriangle(r, l, t);
    }
}

} // namespace

MeshData makePineTree(int variant, float height, std::uint32_t seed, PineDetail detail) {
    struct Style {
        int tiers;
        float height;
        float width; // bottom tier radius over height
        float snow;  // 0..1: how far down each tier the snow cap reaches
    };
    // The tier above hides the top ~40% of each tier, so snow reaching ~60% down shows as a
    // white band over each skirt.
    static constexpr std::array<Style, kPineVariants> styles{{{3, 7.0f, 0.26f, 0.62f},
                                                              {4, 9.0f, 0.22f, 0.6f},
                                                              {5, 11.0f, 0.19f, 0.58f},
                                                              {3, 6.0f, 0.3f, 0.75f}}};
    // The double remainder brings any variant into range, negative ones too: -1 picks the last
    // style.
    const Style& s = styles[static_cast<std::size_t>(((variant % kPineVariants) + kPineVariants) %
                                                     kPineVariants)];
    // Zero or a negative height means the style's own height.
    const float h = height > 0.0f ? height : s.height;
    const Vec4 bark{0.36f, 0.25f, 0.17f, 1.0f};
    const Vec4 needles{0.16f, 0.32f, 0.22f, 1.0f};
    const Vec4 snow{0.92f, 0.95f, 0.98f, 1.0f};

    MeshData m;
    const float trunkH = h * 0.3f;
    // Card trees get no trunk at all. The others' trunk reaches 0.3 of the height and the crown
    // starts at 0.18, so its open or flat top is hidden inside the lowest tier.
    if (detail == PineDetail::Lite) {
        skirt(m, h * 0.045f, h * 0.03f, 0.0f, trunkH, 4, 0.0f, bark);
    } else if (detail == PineDetail::Full) {
        put(m, makeCylinder(h * 0.045f, h * 0.03f, trunkH, 6, bark), {0.0f, trunkH * 0.5f, 0.0f});
    }
    const float crownBase = h * 0.18f;
    const float crown = h - crownBase;
    for (int t = 0; t < s.tiers; ++t) {
        // Lower tiers are wider and overlap the one above.
        const float u = static_cast<float>(t) / s.tiers;
        // Tiers are 1.7 steps tall but one step apart, so each overlaps the next by 0.7 / 1.7,
        // about 41%. For the first style at height 7 the step is 1.91 and a tier 3.25 tall.
        const float tierH = crown / s.tiers * 1.7f;
        // The small lift carries the top tier's tip slightly above `h`, so the finished tree is a
        // little taller than asked.
        const float top = crownBase + crown * (u + 1.0f / s.tiers) + tierH * 0.05f;
        // Shrinks with the tier but never to nothing, since `u` stays below 1: the first style at
        // height 7 has radii of 1.82, 1.40 and 0.97 before the jitter.
        const float radius = h * s.width * (1.0f - 0.7f * u);
        // Size, turn and tint depend on the tier, variant and seed but not on `detail`, so one
        // tree keeps its outline and colours when it is swapped between levels of detail. Keep
        // `detail` out of these hashes.
        const float jitter = 0.9f + 0.2f * hash2(t, variant, seed);
        const float turn = 360.0f * hash2(variant, t, seed + 1);
        const Vec4 green = shade(needles, 0.9f + 0.2f * hash2(t, t, seed + 2));
        // Snow cap: a slightly wider cone over the top of the tier.
        const float capH = tierH * s.snow;
        // Height and radius shrink by the same share, so the cap keeps the tier's slope; the extra
        // 8% and the small lift below hold it outside the green cone instead of flickering through
        // it.
        const float capR = radius * jitter * s.snow * 1.08f;
        if (detail == PineDetail::Card) {
            card(m, radius * jitter, top - tierH, top, turn, green, snow, s.snow);
        } else if (detail == PineDetail::Lite) {
            skirt(m, radius * jitter, 0.0f, top - tierH, top, 5, turn, green);
            // The same lift as in the full tree, so the white bands sit at the same height in
            // both.
            const float capTop = top + tierH * 0.03f;
            skirt(m, capR, 0.0f, capTop - capH, capTop, 5, turn, snow);
        } else {
            put(m, makeCone(radius * jitter, tierH, 7, green), {0.0f, top - tierH * 0.5f, 0.0f},
                {0.0f, turn, 0.0f});
            put(m, makeCone(capR, capH, 7, snow), {0.0f, top + tierH * 0.03f - capH * 0.5f, 0.0f},
                {0.0f, turn, 0.0f});
        }
    }
    // finish() would overwrite those normals with sideways ones and the cards would be lit as
    // walls.
    if (detail == PineDetail::Card) {
        return m; // its normals face up, set by card()
    }
    return finish(std::move(m));
}

MeshData makeRock(float size, std::uint32_t seed, const Vec4& colour, int subdivisions) {
    // Keeps a zero or negative size from collapsing the rock or turning it inside out.
    size = std::max(size, 0.05f);
    MeshData m = makeIcoSphere(1.0f, std::clamp(subdivisions, 0, 1), colour);
    // Always flatter than wide: for hashes between 0 and 1 the height factor runs from 0.55 to
    // 0.8, while the sideways ones start at 1.
    const float squash = 0.55f + 0.25f * hash2(1, 2, seed);
    const Vec3 stretch{1.0f + 0.3f * hash2(3, 4, seed), squash, 1.0f + 0.3f * hash2(5, 6, seed)};
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const Vec3 d = glm::normalize(m.positions[i]);
        const float r = 1.0f + 0.35f * lumps(d, seed);
        // The sphere has radius 1, so half of `size` makes it roughly the rock's width before
        // bumps and stretch.
        m.positions[i] = d * r * stretch * (size * 0.5f);
    }
    // Sink it a little so it sits in the snow rather than on it.
    const Bounds b = m.bounds();
    for (auto& p : m.positions) {
        // Leaves the lowest 15% under the ground: a rock from -0.4 to 0.6 is raised by 0.25 and
        // then starts at -0.15.
        p.y -= b.min.y + 0.15f * b.size().y;
    }
    // Per-face shade variation; snow dusting on faces that look up.
    m.computeNormals(Shading::Flat);
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        // One corner speaks for the whole face, as flat normals are equal across it. Colouring by
        // face also relies on no vertex being shared between triangles; otherwise a later face
        // would repaint an earlier one.
        const Vec3 n = m.normals[m.indices[t]];
        Vec4 c = shade(colour, 0.9f + 0.2f * hash2(static_cast<std::int32_t>(t), 0, seed));
        // Within about 37 degrees of straight up.
        if (n.y > 0.8f) {
            c = {0.9f, 0.93f, 0.96f, 1.0f};
        }
        for (int k = 0; k < 3; ++k) {
            m.colours[m.indices[t + k]] = c;
        }
    }
    return m;
}

MeshData makeDen(std::uint32_t seed) {
    constexpr int kAround = 16;
    constexpr int kUp = 6;
    constexpr float kRadius = 3.5f;
    constexpr float kHeight = 2.7f;
    const Vec4 rock{0.44f, 0.42f, 0.41f, 1.0f};
    const Vec4 inside{0.07f, 0.06f, 0.06f, 1.0f};
    const Vec4 snow{0.92f, 0.95f, 0.98f, 1.0f};

    // The shell is a grid over azimuth and elevation; the cells round +Z near the ground are left
    // out for the opening and its edges are closed with a rim to the inner shell.
    auto open = [](int s, int e) {
        const float az = (static_cast<float>(s) + 0.5f) / kAround * 360.0f;
        const float fromFront = std::min(az, 360.0f - az);
        return e < 3 && fromFront < 40.0f;
    };
    auto point = [&](int s, int e, float scale) {
        // Azimuth 0 is +Z, where the mouth is. The remainder makes column 16 the same as column 0.
        const float az = static_cast<float>(s % kAround) / kAround * 2.0f * kPi;
        const float el = static_cast<float>(e) / kUp * kPi * 0.5f;
        Vec3 d{std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)};
        // On the top row every column gives the same point; leaving out the bumps puts it at the
        // full height.
        const float r = e == kUp ? 1.0f : 1.0f + 0.12f * lumps(d, seed);
        return Vec3{d.x * kRadius * r * scale, d.y * kHeight * r * scale,
                    d.z * kRadius * r * scale};
    };
    MeshData m;
    std::vector<std::uint32_t> outer, inner;
    for (int e = 0; e <= kUp; ++e) {
        for (int s = 0; s < kAround; ++s) {
            // Pushed row by row, 16 to a row, which is the order at() counts on. Outer and inner
            // vertices go in as pairs, so one index serves both lists.
            const Vec3 po = point(s, e, 1.0f);
            const float f = 0.88f + 0.24f * hash2(s, e, seed);
            const Vec4 c = po.y > kHeight * 0.75f ? snow : shade(rock, f);
            outer.push_back(m.addVertex(po, {0, 1, 0}, c));
            inner.push_back(m.addVertex(point(s, e, 0.86f), {0, 1, 0}, inside));
        }
    }
    auto at = [](int s, int e) { return static_cast<std::size_t>(e * kAround + (s % kAround)); };
    // The middle of the cell's diagonal. As the den is centred on the origin, this point also
    // serves as the direction out of the shell there.
    auto cellCentre = [&](int s, int e) {
        return (m.positions[outer[at(s, e)]] + m.positions[outer[at(s + 1, e + 1)]]) * 0.5f;
    };
    for (int e = 0; e < kUp; ++e) {
        for (int s = 0; s < kAround; ++s) {
            if (open(s, e)) {
                continue;
            }
            const std::array<std::size_t, 4> q{at(s, e), at(s + 1, e), at(s + 1, e + 1),
                                               at(s, e + 1)};
            const Vec3 out = cellCentre(s, e);
            if (e == kUp - 1) {
                // The top row closes on one point; its cells are triangles.
                addTriangleFacing(m, outer[q[0]], outer[q[1]], outer[q[2]], out);
                // The inner shell faces the other way, so it is seen from inside the den.
                addTriangleFacing(m, inner[q[0]], inner[q[1]], inner[q[2]], -out);
                continue;
            }
            addTriangleFacing(m, outer[q[0]], outer[q[1]], outer[q[2]], out);
            addTriangleFacing(m, outer[q[0]], outer[q[2]], outer[q[3]], out);
            addTriangleFacing(m, inner[q[0]], inner[q[1]], inner[q[2]], -out);
            addTriangleFacing(m, inner[q[0]], inner[q[2]], inner[q[3]], -out);
        }
    }
    // Rim: each edge between a kept cell and an opening cell.
    for (int e = 0; e < kUp; ++e) {
        for (int s = 0; s < kAround; ++s) {
            if (!open(s, e)) {
                continue;
            }
            const Vec3 hole = cellCentre(s, e);
            struct Edge {
                // `ns` may run past the last column and is wrapped where it is used; `a` and `b`
                // are the ends of the edge the two cells share.
                int ns, ne; // neighbour cell
                std::size_t a, b;
            };
            // Left, right and upper neighbours only: the mouth goes down to the ground, so its
            // bottom edge needs no rim. The left one is `s + 15` rather than `s - 1` to stay
            // positive under the remainder.
            const std::array<Edge, 3> edges{{{s + kAround - 1, e, at(s, e), at(s, e + 1)},
                                             {s + 1, e, at(s + 1, e), at(s + 1, e + 1)},
                                             {s, e + 1, at(s, e + 1), at(s + 1, e + 1)}}};
            for (const Edge& edge : edges) {
                if (open(edge.ns % kAround, edge.ne)) {
                    continue;
                }
                // Points from the kept cell into the hole, the side the rim is seen from.
                const Vec3 facing = hole - cellCentre(edge.ns % kAround, edge.ne);
                // Copies of the shell's corners, so the rim can have its own colours, darkening
                // from the outer edge to the inner one, without repainting the shell.
                const auto a = m.addVertex(m.positions[outer[edge.a]], {0, 1, 0}, rock);
                const auto b = m.addVertex(m.positions[outer[edge.b]], {0, 1, 0}, rock);
                const auto c =
                    m.addVertex(m.positions[inner[edge.b]], {0, 1, 0}, shade(rock, 0.6f));
                const auto d =
                    m.addVertex(m.positions[inner[edge.a]], {0, 1, 0}, shade(rock, 0.6f));
                addTriangleFacing(m, a, b, c, facing);
                addTriangleFacing(m, a, c, d, facing);
            }
        }
    }
    // Dark floor inside, and boulders framing the mouth.
    put(m, makeCylinder(kRadius * 0.85f, kRadius * 0.85f, 0.04f, 10, inside), {0.0f, 0.02f, 0.0f});
    // Position in x, y and z, and the rock's size in w. makeRock() has already sunk each one, so
    // they are placed at y = 0.
    const std::array<Vec4, 4> boulders{{{-1.9f, 0.0f, 3.0f, 1.3f},
                                        {1.9f, 0.0f, 3.0f, 1.1f},
                                        {-2.8f, 0.0f, 1.9f, 0.9f},
                                        {2.6f, 0.0f, 2.2f, 0.8f}}};
    for (std::size_t i = 0; i < boulders.size(); ++i) {
        put(m, makeRock(boulders[i].w, seed + static_cast<std::uint32_t>(i) * 31U, rock),
            Vec3(boulders[i]));
    }
    return finish(std::move(m));
}

MeshData makeTruck(const Vec4& paint) {
    const Vec4 dark{0.12f, 0.12f, 0.13f, 1.0f};
    const Vec4 glass{0.2f, 0.27f, 0.33f, 1.0f};
    const Vec4 canvas{0.42f, 0.4f, 0.3f, 1.0f};
    const Vec4 lamp{1.0f, 0.93f, 0.6f, 1.0f};
    const Vec4 steel{0.5f, 0.5f, 0.52f, 1.0f};
    MeshData m;
    put(m, makeBox({2.0f, 0.35f, 5.2f}, dark), {0.0f, 0.75f, 0.0f});    // chassis
    // The nose points along +Z. The cab's front is at z = 2.4 and its sides at x = 1.05; glass and
    // lamps stand a few centimetres proud of the panels behind them, so they don't flicker against
    // them.
    put(m, makeBox({2.1f, 1.3f, 1.7f}, paint), {0.0f, 1.55f, 1.55f});   // cab
    put(m, makeBox({2.1f, 0.7f, 0.9f}, paint), {0.0f, 1.25f, 2.6f});    // bonnet
    put(m, makeBox({1.9f, 0.55f, 0.05f}, glass), {0.0f, 1.85f, 2.41f}); // windscreen
    put(m, makeBox({0.05f, 0.5f, 1.1f}, glass), {1.06f, 1.85f, 1.6f});  // side windows
    put(m, makeBox({0.05f, 0.5f, 1.1f}, glass), {-1.06f, 1.85f, 1.6f});
    put(m, makeBox({2.2f, 0.25f, 0.2f}, steel), {0.0f, 0.85f, 3.1f}); // bumper
    put(m, makeBox({0.3f, 0.2f, 0.06f}, lamp), {0.7f, 1.3f, 3.06f});  // headlights
    put(m, makeBox({0.3f, 0.2f, 0.06f}, lamp), {-0.7f, 1.3f, 3.06f});
    put(m, makeBox({2.1f, 0.5f, 3.2f}, paint), {0.0f, 1.15f, -1.0f}); // bed
    // Canvas cover over the bed: a half cylinder lying along Z.
    put(m, makeCylinder(1.05f, 1.05f, 3.1f, 8, canvas), {0.0f, 1.4f, -1.0f}, {90.0f, 0.0f, 0.0f},
        {1.0f, 1.0f, 1.0f});
    for (const float x : {-1.0f, 1.0f}) {
        // The axle height is the tyre's radius to the middle of a flat side: 0.45 * cos(18
        // degrees) = 0.428. Changing the radius or the number of sides changes it.
        for (const float z : {1.7f, -1.8f}) {
            // Ten sides leave no vertex straight down; lift the axle so the tyre touches y = 0.
            put(m, makeCylinder(0.45f, 0.45f, 0.35f, 10, dark), {x, 0.428f, z},
                {0.0f, 0.0f, 90.0f});
            // The hub is 0.02 wider than the tyre and so shows by 0.01 on each side.
            put(m, makeCylinder(0.22f, 0.22f, 0.37f, 6, steel), {x, 0.428f, z},
                {0.0f, 0.0f, 90.0f});
        }
    }
    return finish(std::move(m));
}

MeshData makeCage() {
    const Vec4 iron{0.26f, 0.26f, 0.28f, 1.0f};
    const Vec4 wood{0.45f, 0.33f, 0.22f, 1.0f};
    constexpr float kW = 1.8f, kH = 1.6f, kL = 2.2f;
    MeshData m;
    put(m, makeBox({kW, 0.12f, kL}, wood), {0.0f, 0.06f, 0.0f});
    put(m, makeBox({kW, 0.08f, kL}, iron), {0.0f, kH - 0.04f, 0.0f});
    for (const float x : {-1.0f, 1.0f}) {
        for (const float z : {-1.0f, 1.0f}) {
            // Half a post's thickness in from each edge, so the posts' outer faces are flush with
            // the floor and roof.
            put(m, makeBox({0.08f, kH, 0.08f}, iron),
                {x * (kW - 0.08f) * 0.5f, kH * 0.5f, z * (kL - 0.08f) * 0.5f});
        }
    }
    const MeshData bar = makeCylinder(0.025f, 0.025f, kH - 0.2f, 5, iron);
    // With a length of 1.4 this centres the bars at 0.82, so they run from 0.12, the floor's top,
    // to 1.52, the roof's underside.
    const float y = kH * 0.5f + 0.02f;
    // Starts at 1 and stops before 8 because the corner posts already stand at both ends; the
    // seven bars are 0.275 apart.
    for (int i = 1; i < 8; ++i) {
        const float z = -kL * 0.5f + kL * static_cast<float>(i) / 8.0f;
        put(m, bar, {kW * 0.5f - 0.04f, y, z});
        put(m, bar, {-kW * 0.5f + 0.04f, y, z});
    }
    for (int i = 1; i < 6; ++i) {
        const float x = -kW * 0.5f + kW * static_cast<float>(i) / 6.0f;
        put(m, bar, {x, y, kL * 0.5f - 0.04f});
        put(m, bar, {x, y, -kL * 0.5f + 0.04f});
    }
    // Door frame and lock on the front.
    put(m, makeBox({kW * 0.6f, 0.06f, 0.06f}, iron), {0.0f, kH * 0.5f, kL * 0.5f});
    put(m, makeBox({0.14f, 0.16f, 0.08f}, {0.6f, 0.5f, 0.2f, 1.0f}),
        {0.3f, kH * 0.5f, kL * 0.5f + 0.04f});
    return finish(std::move(m));
}

MeshData makeMarkerPost(const Vec4& colour) {
    const Vec4 wood{0.5f, 0.36f, 0.23f, 1.0f};
    MeshData m;
    put(m, makeCylinder(0.07f, 0.06f, 1.7f, 6, wood), {0.0f, 0.85f, 0.0f});
    // The plate starts at z = 0.025, inside the post, so no gap shows between them.
    put(m, makeBox({0.04f, 0.35f, 0.55f}, colour), {0.0f, 1.45f, 0.3f});
    put(m, makeCone(0.13f, 0.2f, 6, colour), {0.0f, 1.8f, 0.0f});
    // The fixed seed puts the same rock at the foot of every post.
    put(m, makeRock(0.45f, 17), {0.0f, 0.0f, 0.0f});
    return finish(std::move(m));
}

MeshData makeTent(const Vec4& canvas) {
    constexpr float kHalfW = 1.1f, kH = 1.5f, kHalfL = 1.2f;
    const Vec4 door{0.15f, 0.13f, 0.1f, 1.0f};
    MeshData m;
    // A closed triangular prism along Z.
    const std::array<Vec3, 6> p{{{-kHalfW, 0.0f, kHalfL},
                                 {kHalfW, 0.0f, kHalfL},
                                 {0.0f, kH, kHalfL},
                                 {-kHalfW, 0.0f, -kHalfL},
                                 {kHalfW, 0.0f, -kHalfL},
                                 {0.0f, kH, -kHalfL}}};
    std::array<std::uint32_t, 6> v{};
    for (std::size_t i = 0; i < p.size(); ++i) {
        v[i] = m.addVertex(p[i], {0, 1, 0}, canvas, {p[i].x, p[i].z});
    }
    const Vec3 centre{0.0f, kH / 3.0f, 0.0f};
    // The tent is convex, so the line from its middle to a face's middle always points outwards.
    // The corners below can therefore be listed in either direction.
    auto face = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        addTriangleFacing(m, a, b, c,
                          (m.positions[a] + m.positions[b] + m.positions[c]) / 3.0f - centre);
    };
    // The two triangular ends, then two triangles each for the left slope, the right slope and the
    // floor.
    face(v[0], v[1], v[2]);
    face(v[3], v[4], v[5]);
    face(v[0], v[2], v[5]);
    face(v[0], v[5], v[3]);
    face(v[1], v[4], v[5]);
    face(v[1], v[5], v[2]);
    face(v[0], v[3], v[4]);
    face(v[0], v[4], v[1]);
    // Door flap just in front of the +Z end, and guy ropes' pegs.
    const auto a = m.addVertex({-0.45f, 0.0f, kHalfL + 0.01f}, {0, 0, 1}, door);
    const auto b = m.addVertex({0.45f, 0.0f, kHalfL + 0.01f}, {0, 0, 1}, door);
    const auto c = m.addVertex({0.0f, kH * 0.75f, kHalfL + 0.01f}, {0, 0, 1}, door);
    addTriangleFacing(m, a, b, c, {0.0f, 0.0f, 1.0f});
    // The pole stands just outside the front and rises 0.3 above the ridge.
    put(m, makeCylinder(0.03f, 0.03f, kH + 0.3f, 5, {0.4f, 0.3f, 0.2f, 1.0f}),
        {0.0f, (kH + 0.3f) * 0.5f, kHalfL + 0.05f});
    return finish(std::move(m));
}

MeshData makeMeat() {
    MeshData m;
    put(m, makeIcoSphere(0.18f, 1, {0.62f, 0.16f, 0.14f, 1.0f}), {0.0f, 0.15f, 0.05f}, {},
        {1.0f, 0.8f, 1.3f});
    // Turned to lie along Z from -0.37 to -0.07, so its front end is buried in the meat, which
    // reaches back to about -0.18. The knob below caps the free end.
    put(m, makeCylinder(0.035f, 0.035f, 0.3f, 6, {0.93f, 0.9f, 0.82f, 1.0f}), {0.0f, 0.15f, -0.22f},
        {90.0f, 0.0f, 0.0f});
    put(m, makeIcoSphere(0.06f, 0, {0.93f, 0.9f, 0.82f, 1.0f}), {0.0f, 0.15f, -0.37f});
    return finish(std::move(m));
}

MeshData makeGrassTuft(std::uint32_t seed) {
    // Dry winter grass poking through the snow: a few thin leaning blades.
    const Vec4 straw{0.62f, 0.58f, 0.36f, 1.0f};
    MeshData m;
    // The cast drops the fraction, giving 5 to 7 blades for a hash from 0 up to but not including
    // 1.
    const int blades = 5 + static_cast<int>(hash2(1, 1, seed) * 3.0f);
    for (int i = 0; i < blades; ++i) {
        // Each blade turns within its own share of the circle, so the tuft is irregular but never
        // bunches up on one side.
        const float turn = 360.0f * (static_cast<float>(i) + hash2(i, 2, seed)) / blades;
        const float lean = 12.0f + 22.0f * hash2(i, 3, seed);
        const float h = 0.35f + 0.3f * hash2(i, 4, seed);
        const Vec4 c = shade(straw, 0.8f + 0.35f * hash2(i, 5, seed));
        // Read from right to left: raise the blade so its foot is at the origin, lean it about
        // that foot, step 0.05 out from the centre, then turn it round the tuft. pose() would lean
        // it about its middle and lift the foot off the ground.
        const Mat4 base = glm::rotate(Mat4{1.0f}, glm::radians(turn), Vec3{0.0f, 1.0f, 0.0f}) *
                          glm::translate(Mat4{1.0f}, Vec3{0.0f, 0.0f, 0.05f}) *
                          glm::rotate(Mat4{1.0f}, glm::radians(lean), Vec3{1.0f, 0.0f, 0.0f}) *
                          glm::translate(Mat4{1.0f}, Vec3{0.0f, h * 0.5f, 0.0f});
        m.append(makeCone(0.025f, h, 3, c), base);
    }
    return finish(std::move(m));
}

} // namespace game
