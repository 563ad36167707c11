#pragma once

#include "engine/render/generate/height_field.h"
#include "engine/render/generate/mesh_data.h"

namespace engine {

struct TerrainPalette {
    Vec4 snow{0.93f, 0.95f, 0.98f, 1.0f};
    Vec4 rock{0.46f, 0.44f, 0.43f, 1.0f};
    Vec4 darkRock{0.33f, 0.32f, 0.33f, 1.0f};
    Vec4 grass{0.5f, 0.54f, 0.37f, 1.0f};
    Vec4 bed{0.52f, 0.48f, 0.41f, 1.0f}; // river and lake bed
    float waterLevel = -1e9f; // ground below it is bed (river, lake); the default has none
    float snowLine = 16.0f;   // above this, flat-enough ground is snow
    float rockSlope = 0.78f;  // normal.y below this is rock
    float meadowSnow = 0.52f; // share of the meadow under snow patches, 0..1
    std::uint32_t seed = 7;
};

// Cells [x0, x1) x [z0, z1) of the grid (clamped; the default is the whole field), flat-shaded:
// three vertices per triangle, coloured by height and slope, uv = world (x, z) / 8 m. The
// triangles are exactly those of HeightField::sample().
struct TerrainRegion {
    int x0 = 0, z0 = 0, x1 = 1 << 30, z1 = 1 << 30;
};
MeshData makeTerrainMesh(const HeightField& field, const TerrainPalette& palette = {},
                         const TerrainRegion& region = {});
// The same region from every second sample (the last step shorter on an odd count), for ground
// seen from afar: about a quarter of the triangles. Its edge vertices are full-grid samples, and
// a skirt hangs down from every edge so the T-junctions against a full-detail neighbour, whose
// edge has the samples in between, show no gap.
MeshData makeTerrainFarMesh(const HeightField& field, const TerrainPalette& palette = {},
                            const TerrainRegion& region = {});

} // namespace engine
