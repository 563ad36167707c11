#pragma once

#include "engine/render/generate/height_field.h"

namespace game {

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
engine::HeightField makeValleyHeightField(float cellSize = 4.0f);

} // namespace game
