#pragma once

#include "engine/core/recipe_book.h"
#include "engine/render/generate/height_field.h"

#include <cstdint>
#include <functional>

namespace engine {

// What a Terrain asks its generator for; cellSize is already clamped to 0.5..50 m.
struct TerrainRequest {
    float size = 200.0f; // side of the square in metres
    float height = 6.0f;
    std::uint32_t seed = 7;
    float cellSize = 4.0f;
};

inline constexpr float kNoWater = -1e9f;

struct TerrainShape {
    HeightField field;
    // Open water stands at this height over lower ground.
    float waterLevel = kNoWater;
};

using TerrainGenerator = std::function<TerrainShape(const TerrainRequest&)>;

// Terrain generators by the name scene files give ("generator"). The engine's own:
//   "flat"   level ground of the requested size
//   "hills"  swells up to the requested height, shaped by the seed
// The game registers its level's ground next to them.
RecipeBook<TerrainGenerator>& terrainGenerators();

} // namespace engine
