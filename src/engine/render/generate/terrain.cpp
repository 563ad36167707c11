/*
 * Turns a height field into flat-shaded ground meshes at full detail or from every second sample.
 * Both builders return an empty mesh for an invalid field, clamp the region to the grid, then walk
 * its cells and emit two triangles per cell. A triangle owns its three vertices, which share one
 * normal and one colour that terrainColour picks from the triangle's centre and slope. The coarse
 * builder also hangs a skirt round its border, with its depth measured from the full grid before
 * the skirt is added.
 */
#include "engine/render/generate/terrain.h"

#include "engine/render/generate/noise.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// The tests run in order of priority and the first match wins: bed beats snow, high snow beats
// rock, and meadow patches come last. The result depends on position, normal and palette alone, so
// splitting the field into regions does not change it.
Vec4 terrainColour(const TerrainPalette& p, const Vec3& centre, const Vec3& n) {
    // One brightness value per square a third of a unit wide. floor keeps the squares even across
    // zero, where a plain cast would merge -0.5 and 0.5 into one.
    const float jitter =
        0.96f + 0.08f * hash2(static_cast<std::int32_t>(std::floor(centre.x * 3.0f)),
                              static_cast<std::int32_t>(std::floor(centre.z * 3.0f)), p.seed);
    Vec4 c;
    // Noise moves the snow line up and down over broad distances, so it does not follow a level
    // contour. The seed offsets here and below keep the noise patterns from repeating one another.
    const float snowLine =
        p.snowLine + 6.0f * perlinNoise(centre.x / 40.0f, centre.z / 40.0f, p.seed + 3);
    // Bed reaches 0.3 above the water, leaving a shore. Above the snow line the slope limit is
    // looser: with rockSlope 0.78, a face with n.y 0.6 is snow up there but rock lower down.
    if (centre.y < p.waterLevel + 0.3f) {
        c = p.bed;
    } else if (centre.y > snowLine && n.y > p.rockSlope - 0.25f) {
        // High up, snow clings to all but the steepest faces.
        c = p.snow;
    } else if (n.y < p.rockSlope) {
        // With the default rockSlope, n.y from 0.58 up to 0.78 is rock and anything steeper is
        // dark rock.
        c = n.y < p.rockSlope - 0.2f ? p.darkRock : p.rock;
    } else if (centre.y > snowLine) {
        c = p.snow;
    } else {
        // Broad patches weigh 70% and finer ones 30%. Slope is then added as a handicap: n.y 0.9
        // adds 0.15, so with meadowSnow 0.52 the noise must stay below 0.37 for snow.
        const float patch = valueNoise(centre.x / 14.0f, centre.z / 14.0f, p.seed + 9) * 0.7f +
                            valueNoise(centre.x / 4.0f, centre.z / 4.0f, p.seed + 13) * 0.3f;
        // Slightly steeper ground sheds its snow first.
        c = patch + (1.0f - n.y) * 1.5f < p.meadowSnow ? p.snow : p.grass;
    }
    // Mesh colours stay within 0..1: the brightest snow would otherwise jitter past white.
    return Vec4{glm::min(Vec3(c) * jitter, Vec3{1.0f}), c.a};
}

struct ClampedRegion {
    int x0, z0, x1, z1;
};

// The results are sample indices, both ends included: a field 65 samples wide with the default
// region gives 0..64, which is 64 cells. std::clamp needs an upper bound of at least 0, so check
// f.valid() first.
ClampedRegion clampRegion(const HeightField& f, const TerrainRegion& r) {
    return {std::clamp(r.x0, 0, f.width - 1), std::clamp(r.z0, 0, f.depth - 1),
            std::clamp(r.x1, 0, f.width - 1), std::clamp(r.z1, 0, f.depth - 1)};
}

// Sample indices from first to last, every second one, always ending on last.
std::vector<int> everySecond(int first, int last) {
    // 0 to 5 gives 0, 2, 4, 5 and 0 to 4 gives 0, 2, 4. An empty or reversed range gives nothing,
    // which the caller takes as no mesh.
    std::vector<int> out;
    for (int i = first; i < last; i += 2) {
        out.push_back(i);
    }
    if (last > first) {
        out.push_back(last);
    }
    return out;
}

} // namespace

MeshData makeTerrainFarMesh(const HeightField& f, const TerrainPalette& palette,
                            const TerrainRegion& region) {
    MeshData m;
    if (!f.valid()) {
        return m;
    }
    const ClampedRegion r = clampRegion(f, region);
    const std::vector<int> xs = everySecond(r.x0, r.x1), zs = everySecond(r.z0, r.z1);
    if (xs.size() < 2 || zs.size() < 2) {
        return m;
    }
    auto triangle = [&](const Vec3& a, const Vec3& b, const Vec3& c) {
        // The corner order passed in decides which way this points, and the triangles are added as
        // given, so callers must keep it counter-clockwise from above.
        const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        const Vec4 colour = terrainColour(palette, (a + b + c) / 3.0f, n);
        const auto i0 = m.addVertex(a, n, colour, Vec2{a.x, a.z} / 8.0f);
        const auto i1 = m.addVertex(b, n, colour, Vec2{b.x, b.z} / 8.0f);
        const auto i2 = m.addVertex(c, n, colour, Vec2{c.x, c.z} / 8.0f);
        m.addTriangle(i0, i1, i2);
    };
    for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const Vec3 p00 = f.samplePosition(xs[i], zs[j]),
                       p10 = f.samplePosition(xs[i + 1], zs[j]);
            const Vec3 p01 = f.samplePosition(xs[i], zs[j + 1]),
                       p11 = f.samplePosition(xs[i + 1], zs[j + 1]);
            // Both triangles share the p10-p01 diagonal, the same split as in makeTerrainMesh.
            triangle(p00, p01, p10);
            triangle(p10, p01, p11);
        }
    }
    // The skirt must reach below the deepest dip of the full-detail edge under this one's
    // straight segments; that is at most the height change over two cells.
    float drop = 0.5f;
    // Reads the full grid, not the thinned samples, because the dips to cover lie between those. A
    // largest step of 1.5 gives a drop of 3.5; level ground keeps 0.5.
    for (int z = r.z0; z < r.z1; ++z) {
        for (int x = r.x0; x < r.x1; ++x) {
            drop = std::max(drop, std::abs(f.at(x + 1, z) - f.at(x, z)) * 2.0f + 0.5f);
            drop = std::max(drop, std::abs(f.at(x, z + 1) - f.at(x, z)) * 2.0f + 0.5f);
        }
    }
    const Vec3 up{0.0f, 1.0f, 0.0f};
    // From a to b with the chunk on the left seen from above: the quad faces outward.
    auto skirt = [&](const Vec3& a, const Vec3& b) {
        // Coloured as level ground at the edge's midpoint, since the wall's own horizontal normal
        // would turn it to rock.
        const Vec4 colour = terrainColour(palette, (a + b) * 0.5f, up);
        const Vec3 down{0.0f, -drop, 0.0f};
        // The cross product with up is horizontal however steep the edge is. Swapping a and b
        // would turn both the normal and the winding inwards.
        const Vec3 out = glm::normalize(glm::cross(b - a, up));
        const auto i0 = m.addVertex(a, out, colour, Vec2{a.x, a.z} / 8.0f);
        const auto i1 = m.addVertex(b, out, colour, Vec2{b.x, b.z} / 8.0f);
        const auto i2 = m.addVertex(b + down, out, colour, Vec2{b.x, b.z} / 8.0f);
        const auto i3 = m.addVertex(a + down, out, colour, Vec2{a.x, a.z} / 8.0f);
        m.addTriangle(i0, i2, i1);
        m.addTriangle(i0, i3, i2);
    };
    const std::size_t lastX = xs.size() - 1, lastZ = zs.size() - 1;
    for (std::size_t i = 0; i < lastX; ++i) {
        // The two z edges run in opposite directions, and so do the two x edges below, to keep the
        // chunk on the left all the way round.
        skirt(f.samplePosition(xs[i + 1], zs[0]), f.samplePosition(xs[i], zs[0]));
        skirt(f.samplePosition(xs[i], zs[lastZ]), f.samplePosition(xs[i + 1], zs[lastZ]));
    }
    for (std::size_t j = 0; j < lastZ; ++j) {
        skirt(f.samplePosition(xs[0], zs[j]), f.samplePosition(xs[0], zs[j + 1]));
        skirt(f.samplePosition(xs[lastX], zs[j + 1]), f.samplePosition(xs[lastX], zs[j]));
    }
    return m;
}

MeshData makeTerrainMesh(const HeightField& f, const TerrainPalette& palette,
                         const TerrainRegion& region) {
    MeshData m;
    if (!f.valid()) {
        return m;
    }
    const int x0 = std::clamp(region.x0, 0, f.width - 1),
              x1 = std::clamp(region.x1, 0, f.width - 1);
    const int z0 = std::clamp(region.z0, 0, f.depth - 1),
              z1 = std::clamp(region.z1, 0, f.depth - 1);
    // max keeps a reversed region from turning a negative count into a huge unsigned one.
    const std::size_t cells = static_cast<std::size_t>(std::max(x1 - x0, 0)) *
                              static_cast<std::size_t>(std::max(z1 - z0, 0));
    // Two triangles with three vertices of their own make 6 per cell, and as many indices: 64 x 64
    // cells need 24576.
    m.positions.reserve(cells * 6);
    m.normals.reserve(cells * 6);
    m.colours.reserve(cells * 6);
    m.uvs.reserve(cells * 6);
    m.indices.reserve(cells * 6);
    auto triangle = [&](const Vec3& a, const Vec3& b, const Vec3& c) {
        // Counter-clockwise seen from above.
        Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        const Vec4 colour = terrainColour(palette, (a + b + c) / 3.0f, n);
        const auto i0 = m.addVertex(a, n, colour, Vec2{a.x, a.z} / 8.0f);
        const auto i1 = m.addVertex(b, n, colour, Vec2{b.x, b.z} / 8.0f);
        const auto i2 = m.addVertex(c, n, colour, Vec2{c.x, c.z} / 8.0f);
        m.addTriangle(i0, i1, i2);
    };
    for (int z = z0; z < z1; ++z) {
        for (int x = x0; x < x1; ++x) {
            const Vec3 p00 = f.samplePosition(x, z), p10 = f.samplePosition(x + 1, z);
            const Vec3 p01 = f.samplePosition(x, z + 1), p11 = f.samplePosition(x + 1, z + 1);
            triangle(p00, p01, p10);
            triangle(p10, p01, p11);
        }
    }
    return m;
}

} // namespace engine
