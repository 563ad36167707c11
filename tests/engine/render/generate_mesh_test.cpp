/*
 * Checks generated geometry by its properties instead of stored vertices. Primitives and appended
 * copies must be sound, of the right size and wound outward, which closedSurface and the face
 * normals establish. Height fields are compared with known planes and with the terrain meshes
 * built from them, and the far mesh is checked against the full mesh along its borders. The noise
 * functions behind the terrain are tested for range and repeatability.
 */
#include "engine/render/generate/height_field.h"
#include "engine/render/generate/mesh_data.h"
#include "engine/render/generate/noise.h"
#include "engine/render/generate/primitives.h"
#include "engine/render/generate/terrain.h"
#include "support/mesh_checks.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>

namespace engine {
namespace {

// Positions rounded to a 0.1 mm grid, so unwelded corners count as one point.
std::tuple<long, long, long> key(const Vec3& p) {
    // For example, 0.5 becomes 5000. Rounding to integers also makes 0.0 and -0.0 the same key,
    // which matters where corners are computed by different routes.
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Closed and consistently wound: every directed edge has exactly one partner running back.
bool closedSurface(const MeshData& m) {
    // The map holds a signed balance for each directed edge, not a count of triangles.
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const auto a = key(m.positions[m.indices[t + k]]);
            const auto b = key(m.positions[m.indices[t + (k + 1) % 3]]);
            // A triangle running a to b adds one here and takes one from b to a. A neighbour wound
            // the same way runs b to a and brings both back to 0. A border edge, or a neighbour
            // wound the other way, leaves a balance that is not 0. An edge collapsed to one point
            // cancels itself.
            ++edges[{a, b}];
            --edges[{b, a}];
        }
    }
    for (const auto& [edge, balance] : edges) {
        if (balance != 0) {
            return false;
        }
    }
    return true;
}

using mesh_checks::expectSoundMesh;
using mesh_checks::faceNormal;

// The size is the expected extent of the bounds along x, y and z. Open shapes set closed to false,
// which also turns off the outward-facing check.
struct PrimitiveCase {
    std::string name;
    std::function<MeshData()> make;
    Vec3 size;
    bool closed;
};

TEST(GeneratePrimitives, EveryPrimitiveIsSoundSizedAndOutwardFacing) {
    // Some sizes follow from coarse tessellation. An icosahedron of radius 1 reaches only about
    // 0.85 along each axis, hence 1.7. A six-sided ring of radius 1 is 2 across its corners but
    // about 1.73 across its flats. The capsule asked for height 0.2 cannot be shorter than its two
    // caps of radius 0.5, so it comes out 1 high.
    const std::vector<PrimitiveCase> cases{
        {"box",
         [] {
             return makeBox({1.0f, 2.0f, 3.0f});
         },
         {1.0f, 2.0f, 3.0f},
         true},
        {"uv sphere", [] { return makeUvSphere(0.5f, 12, 8); }, {1.0f, 1.0f, 1.0f}, true},
        {"uv sphere minimal", [] { return makeUvSphere(1.0f, 4, 1); }, {2.0f, 2.0f, 2.0f}, true},
        {"icosphere", [] { return makeIcoSphere(1.0f, 0); }, {1.7f, 1.7f, 1.7f}, true},
        {"icosphere fine", [] { return makeIcoSphere(1.0f, 2); }, {2.0f, 2.0f, 2.0f}, true},
        {"capsule", [] { return makeCapsule(0.5f, 3.0f, 12, 3); }, {1.0f, 3.0f, 1.0f}, true},
        {"capsule all caps",
         [] { return makeCapsule(0.5f, 0.2f, 8, 2); },
         {1.0f, 1.0f, 1.0f},
         true},
        {"cylinder", [] { return makeCylinder(0.5f, 0.5f, 2.0f, 10); }, {1.0f, 2.0f, 1.0f}, true},
        {"frustum", [] { return makeCylinder(1.0f, 0.5f, 1.0f, 6); }, {1.73f, 1.0f, 2.0f}, true},
        {"cone", [] { return makeCone(0.5f, 1.0f, 10); }, {1.0f, 1.0f, 1.0f}, true},
        {"plane", [] { return makePlane(4.0f, 2.0f, 3, 2); }, {4.0f, 0.0f, 2.0f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeshData m = c.make();
        expectSoundMesh(m, c.name);
        const Bounds b = m.bounds();
        EXPECT_NEAR(glm::length(b.centre()), 0.0f, 0.1f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.size()[i], c.size[i], 0.05f) << "axis " << i;
        }
        EXPECT_EQ(closedSurface(m), c.closed);
        // These closed shapes are convex and surround the origin, so an outward normal must point
        // the same way as the triangle's centroid. The plane passes through the origin, where that
        // product says nothing, so the loop skips it.
        for (std::size_t t = 0; t < m.indices.size() && c.closed; t += 3) {
            const Vec3 centroid = (m.positions[m.indices[t]] + m.positions[m.indices[t + 1]] +
                                   m.positions[m.indices[t + 2]]) /
                                  3.0f;
            ASSERT_GT(glm::dot(faceNormal(m, t), centroid), 0.0f) << "triangle " << t / 3;
        }
        // Faceting keeps the surface and its orientation.
        m.computeNormals(Shading::Flat);
        // Flat shading gives each triangle its own three vertices, so there are as many vertices
        // as indices. closedSurface still pairs the edges because it compares positions, not
        // indices.
        EXPECT_EQ(m.vertexCount(), m.indices.size());
        expectSoundMesh(m, c.name + " flat");
        EXPECT_EQ(closedSurface(m), c.closed);
    }
}

TEST(GenerateMeshData, AppendTransformsAndKeepsMirroredFacesOutward) {
    const MeshData box = makeBox(Vec3{1.0f});
    // The shift by 5 keeps the copy apart from the first box. The mirrored case has a negative
    // determinant, which reverses winding, so its triangles face inward unless append turns them
    // round.
    const std::vector<std::pair<std::string, Mat4>> transforms{
        {"moved", glm::translate(Mat4{1.0f}, Vec3{5.0f, 0.0f, 0.0f})},
        {"stretched", glm::translate(Mat4{1.0f}, Vec3{5.0f, 0.0f, 0.0f}) *
                          glm::scale(Mat4{1.0f}, Vec3{2.0f, 1.0f, 0.5f})},
        {"mirrored", glm::translate(Mat4{1.0f}, Vec3{5.0f, 0.0f, 0.0f}) *
                         glm::scale(Mat4{1.0f}, Vec3{-1.0f, 1.0f, 1.0f})},
        {"turned", glm::translate(Mat4{1.0f}, Vec3{5.0f, 0.0f, 0.0f}) *
                       glm::mat4_cast(eulerDegrees({30.0f, 45.0f, 10.0f}))},
    };
    for (const auto& [name, m] : transforms) {
        SCOPED_TRACE(name);
        MeshData combined = makeBox(Vec3{1.0f});
        combined.append(box, m);
        expectSoundMesh(combined, name);
        ASSERT_EQ(combined.vertexCount(), 2 * box.vertexCount());
        // The box is centred on its own origin, so the transformed origin is the centre of the
        // copy.
        const Vec3 centre = Vec3(m * Vec4{0.0f, 0.0f, 0.0f, 1.0f});
        // Starting after the first box's indices checks only the appended triangles.
        for (std::size_t t = box.indices.size(); t < combined.indices.size(); t += 3) {
            const Vec3 c = combined.positions[combined.indices[t]];
            // One corner is enough: all points of a flat face give the same product with its
            // normal, and for a convex box it is positive when the normal points out.
            ASSERT_GT(glm::dot(faceNormal(combined, t), c - centre), 0.0f);
        }
    }
}

TEST(GenerateMeshData, SmoothNormalsAverageSharedVertices) {
    MeshData m = makeUvSphere(2.0f, 16, 10);
    const std::size_t vertices = m.vertexCount();
    m.computeNormals(Shading::Smooth);
    // Smooth shading averages in place and must not split vertices, unlike flat shading.
    EXPECT_EQ(m.vertexCount(), vertices);
    // Away from the seam and poles a sphere's averaged normal points out from the centre.
    for (std::size_t i = 0; i < m.vertexCount(); ++i) {
        // A dot product above 0.9 allows about 25 degrees between the averaged normal and the true
        // radial direction.
        EXPECT_GT(glm::dot(m.normals[i], glm::normalize(m.positions[i])), 0.9f);
    }
    MeshData broken = m;
    // An index equal to the vertex count is one past the last vertex, the smallest value that is
    // out of range.
    broken.indices.back() = static_cast<std::uint32_t>(broken.vertexCount());
    EXPECT_FALSE(broken.valid());
}

TEST(GenerateHeightField, SamplingFollowsTheGridTriangles) {
    // A plane is reproduced exactly anywhere, including outside the grid (edge extended).
    const auto plane = [](float x, float z) { return 0.3f * x - 0.1f * z + 2.0f; };
    // Five by four samples at spacing 2 span 8 by 6, because there is one cell fewer than samples
    // on each axis. The grid therefore covers x from -4 to 4 and z from -3 to 3.
    const HeightField f = HeightField::fromFunction(5, 4, 2.0f, {-4.0f, 1.0f, -3.0f}, plane);
    ASSERT_TRUE(f.valid());
    EXPECT_EQ(f.extent(), Vec2(8.0f, 6.0f));
    for (const Vec2 p :
         {Vec2{-4.0f, -3.0f}, Vec2{0.3f, 0.7f}, Vec2{3.9f, 2.9f}, Vec2{1.0f, -2.5f}}) {
        // The origin's y of 1 is added on top of the stored heights.
        EXPECT_NEAR(f.sample(p.x, p.y), 1.0f + plane(p.x, p.y), 1e-4f);
        const Vec3 n = f.normal(p.x, p.y);
        // A surface y = 0.3x - 0.1z has the upward normal (-0.3, 1, 0.1) before scaling. For unit
        // vectors a product of 1 means the same direction.
        EXPECT_NEAR(glm::dot(n, glm::normalize(Vec3{-0.3f, 1.0f, 0.1f})), 1.0f, 1e-4f);
    }
    EXPECT_NEAR(f.sample(100.0f, 0.0f), f.sample(4.0f, 0.0f), 1e-4f);

    // One raised corner shows which diagonal splits the cell: (x + 1, z)-(x, z + 1).
    HeightField bump =
        HeightField::fromFunction(2, 2, 1.0f, Vec3{0.0f}, [](float, float) { return 0.0f; });
    bump.set(1, 1, 1.0f);
    // The probe at (0.5, 0.5) lies on the diagonal between two zero corners and gives 0, where
    // bilinear blending would give 0.25. Beyond the diagonal the height is x + z - 1, so (0.75,
    // 0.75) gives 0.5.
    const std::vector<std::pair<Vec2, float>> probes{
        {{0.5f, 0.5f}, 0.0f}, {{0.75f, 0.75f}, 0.5f}, {{1.0f, 1.0f}, 1.0f}, {{0.2f, 0.3f}, 0.0f}};
    for (const auto& [p, h] : probes) {
        EXPECT_NEAR(bump.sample(p.x, p.y), h, 1e-5f) << p.x << ", " << p.y;
    }
    EXPECT_FALSE(HeightField{}.valid());
    // An empty field has no samples to read, so sampling it must return 0.
    EXPECT_EQ(HeightField{}.sample(1.0f, 1.0f), 0.0f);
}

TEST(GenerateTerrain, MeshTrianglesAreTheSampledSurface) {
    // 600 m of rolling ground with a steep ridge, every 20 m.
    const HeightField f =
        HeightField::fromFunction(31, 31, 20.0f, {-300.0f, 0.0f, -300.0f}, [](float x, float z) {
            return 8.0f * fbm(x / 90.0f, z / 90.0f, 5) + 60.0f * ridged(x / 120.0f, z / 120.0f, 9);
        });
    ASSERT_TRUE(f.valid());
    EXPECT_EQ(f.width, 31);
    EXPECT_NEAR(f.extent().x, 600.0f, 1e-3f);
    const MeshData m = makeTerrainMesh(f);
    expectSoundMesh(m, "terrain");
    // Six vertices per cell means its two triangles share none: 30 by 30 cells give 5400.
    EXPECT_EQ(m.vertexCount(), static_cast<std::size_t>(6 * (f.width - 1) * (f.depth - 1)));
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                   c = m.positions[m.indices[t + 2]];
        // Corners alone would match whichever diagonal the mesh used. The centroid and an edge
        // midpoint also show that the mesh splits each cell the way sample() does.
        for (const Vec3& p : {a, b, c, (a + b + c) / 3.0f, (a + b) * 0.5f}) {
            ASSERT_NEAR(p.y, f.sample(p.x, p.z), 1e-3f) << "triangle " << t / 3;
        }
        ASSERT_GT(m.normals[m.indices[t]].y, 0.0f);
    }
    // The region gives the first and last sample on each axis: x from 2 to 6 is four cells and z
    // from 3 to 5 is two.
    const MeshData part = makeTerrainMesh(f, {}, {2, 3, 6, 5});
    EXPECT_EQ(part.vertexCount(), 6u * 4u * 2u);
    EXPECT_TRUE(makeTerrainMesh(HeightField{}).empty());
}

TEST(GenerateTerrain, FarMeshIsLighterAndMeetsFullDetailEdges) {
    const HeightField f =
        HeightField::fromFunction(31, 31, 4.0f, {-60.0f, 0.0f, -60.0f}, [](float x, float z) {
            return 8.0f * fbm(x / 30.0f, z / 30.0f, 5) + 20.0f * ridged(x / 40.0f, z / 40.0f, 9);
        });
    // Even and odd cell counts, and a region reaching past the grid (clamped to its last cell).
    const TerrainRegion regions[] = {{0, 0, 30, 30}, {2, 3, 9, 8}, {24, 21, 40, 40}};
    for (const TerrainRegion& r : regions) {
        const std::string at = std::to_string(r.x0) + "," + std::to_string(r.z0);
        const MeshData far = makeTerrainFarMesh(f, {}, r);
        const MeshData full = makeTerrainMesh(f, {}, r);
        expectSoundMesh(far, "far terrain " + at);
        // The skirts weigh on small regions; a chunk-sized one keeps under a third.
        const float share =
            static_cast<float>(far.triangleCount()) / static_cast<float>(full.triangleCount());
        // Using every second sample on both axes leaves about a quarter of the triangles, and the
        // skirts come on top. Small regions have much border for their area, so they only have to
        // be lighter than the full mesh.
        EXPECT_LT(share, r.x0 == 0 ? 0.34f : 1.0f) << at;
        // Highest and lowest far vertex over each grid sample it has.
        std::map<std::pair<int, int>, std::pair<float, float>> column;
        for (const Vec3& p : far.positions) {
            const float gx = (p.x - f.origin.x) / f.cellSize, gz = (p.z - f.origin.z) / f.cellSize;
            const std::pair<int, int> key{static_cast<int>(std::lround(gx)),
                                          static_cast<int>(std::lround(gz))};
            ASSERT_NEAR(gx, static_cast<float>(key.first), 1e-4f) << at << ": off the grid";
            ASSERT_NEAR(gz, static_cast<float>(key.second), 1e-4f) << at << ": off the grid";
            // The first vertex in a column sets both ends of the span, and later ones at the same
            // sample widen it.
            auto [it, added] = column.try_emplace(key, p.y, p.y);
            it->second = {std::max(it->second.first, p.y), std::min(it->second.second, p.y)};
        }
        for (const auto& [key, span] : column) {
            // The top of a column is the surface and the bottom may be a skirt. Equality is exact
            // because far vertices must take the stored heights unchanged, or they would not meet
            // the full mesh.
            EXPECT_EQ(span.first, f.at(key.first, key.second)) << at << ": surface off the samples";
        }
        // Along every edge: the full mesh's border samples at the far mesh's vertices exactly,
        // and between them the skirt reaches below the full-detail edge.
        const int x1 = std::min(r.x1, f.width - 1), z1 = std::min(r.z1, f.depth - 1);
        std::vector<std::pair<int, int>> edge;
        for (int x = r.x0; x <= x1; ++x) {
            edge.push_back({x, r.z0});
            edge.push_back({x, z1});
        }
        for (int z = r.z0; z <= z1; ++z) {
            edge.push_back({r.x0, z});
            edge.push_back({x1, z});
        }
        for (const auto& [x, z] : edge) {
            // Far vertices sit at even offsets from the region's start, plus the last sample. For
            // x from 2 to 9 they are 2, 4, 6, 8 and 9, so 3, 5 and 7 lie between. Offset 7 is odd,
            // but it is the last one and has a vertex.
            const bool between =
                (x != x1 && (x - r.x0) % 2 == 1) || (z != z1 && (z - r.z0) % 2 == 1);
            // This picks the axis on which to look for the two neighbouring far vertices. Corners
            // never get past the check below, so leaving them out here does no harm.
            const bool alongX = (z == r.z0 || z == z1) && x != r.x0 && x != x1;
            if (!between) {
                ASSERT_TRUE(column.count({x, z})) << at << ": no vertex at " << x << "," << z;
                continue;
            }
            const auto a = alongX ? std::pair{x - 1, z} : std::pair{x, z - 1};
            const auto b = alongX ? std::pair{x + 1, z} : std::pair{x, z + 1};
            // Both neighbours are confirmed first, since operator[] would insert a zero span for a
            // missing one and the comparison would use it.
            ASSERT_TRUE(column.count(a) && column.count(b)) << at;
            // The skirt's lower edge runs straight between the two neighbours. With bottoms at 3
            // and 5 it passes 4 at the midpoint, so the full-detail sample there must be higher
            // than 4 for the gap to be covered.
            EXPECT_LT(0.5f * (column[a].second + column[b].second), f.at(x, z))
                << at << ": gap under " << x << "," << z;
        }
    }
    EXPECT_TRUE(makeTerrainFarMesh(HeightField{}).empty());
}

TEST(GenerateNoise, DeterministicAndInRange) {
    bool seedMatters = false;
    for (int i = 0; i < 500; ++i) {
        // The steps cover negative and positive coordinates and mostly miss whole numbers, where
        // gradient noise is 0.
        const float x = i * 0.37f - 40.0f, y = i * 0.91f - 13.0f;
        const float v = valueNoise(x, y, 3), p = perlinNoise(x, y, 3), r = ridged(x, y, 3);
        const float f = fbm(x, y, 3);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        EXPECT_GE(p, -1.0f);
        EXPECT_LE(p, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 1.0f);
        EXPECT_EQ(v, valueNoise(x, y, 3));
        EXPECT_EQ(p, perlinNoise(x, y, 3));
        // A single difference is enough, because two seeds may agree at some points.
        seedMatters = seedMatters || valueNoise(x, y, 4) != v;
    }
    EXPECT_TRUE(seedMatters);
    // Gradient noise is 0 at whole-number coordinates: the offset to the nearest lattice point is
    // zero and the other corners have no weight.
    EXPECT_EQ(perlinNoise(7.0f, -3.0f, 9), 0.0f);
}

} // namespace
} // namespace engine
