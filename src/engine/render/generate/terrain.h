#pragma once

#include "engine/render/generate/height_field.h"
#include "engine/render/generate/mesh_data.h"

namespace engine {

// The snowy valley of the level: about 600 x 600 m centred on the origin, a flat-ish meadow floor
// with gentle hills, a river that comes down from the northern (-Z) peaks and feeds a lake in the
// south, and steep peaks all round the rim that bound the valley.
struct Valley {
    static constexpr float kHalfExtent = 300.0f;
    // Open water stands at this height in the river channel and the lake basin.
    static constexpr float kWaterLevel = -0.8f;
    static constexpr float kLakeCentreX = -50.0f;
    static constexpr float kLakeCentreZ = 140.0f;
    static constexpr float kLakeRadius = 45.0f;
    static constexpr float kRiverHalfWidth = 6.0f;
    // The meadow floor stays inside this distance of the centre (rounded-square measure).
    static constexpr float kFloorHalfExtent = 215.0f;
};

// Terrain height (metres) at world (x, z); deterministic, defined everywhere (flat-ish beyond).
float valleyHeight(float x, float z);
// The river's centre line: its x for a given z (the river runs for z below the lake centre).
float valleyRiverX(float z);
// Height of the ground without water: true when open water covers (x, z).
bool valleyIsWater(float x, float z);
// The valley sampled every `cellSize` metres over [-300, 300] on both axes.
HeightField makeValleyHeightField(float cellSize = 4.0f);

struct TerrainPalette {
    Vec4 snow{0.93f, 0.95f, 0.98f, 1.0f};
    Vec4 rock{0.46f, 0.44f, 0.43f, 1.0f};
    Vec4 darkRock{0.33f, 0.32f, 0.33f, 1.0f};
    Vec4 grass{0.5f, 0.54f, 0.37f, 1.0f};
    Vec4 bed{0.52f, 0.48f, 0.41f, 1.0f}; // river and lake bed
    float waterLevel = Valley::kWaterLevel;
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

} // namespace engine
