#include "game/content/valley.h"

#include "engine/render/generate/noise.h"
#include "engine/runtime/terrain_generators.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace engine;

namespace {

constexpr std::uint32_t kValleySeed = 1729;

// Distance from the centre in a rounded-square measure, so the floor reaches into the corners.
float rimMeasure(float x, float z) {
    const float ax = std::abs(x), az = std::abs(z);
    return std::pow(ax * ax * ax * ax + az * az * az * az, 0.25f);
}

float riverSlope(float z) {
    const float t = z - Valley::kLakeCentreZ;
    return 30.0f / 60.0f * std::cos(t / 60.0f) + 10.0f / 23.0f * std::cos(t / 23.0f);
}

} // namespace

float valleyRiverX(float z) {
    const float t = z - Valley::kLakeCentreZ;
    return Valley::kLakeCentreX + 30.0f * std::sin(t / 60.0f) + 10.0f * std::sin(t / 23.0f);
}

float valleyHeight(float x, float z) {
    // Meadow floor: broad swells and a little roughness.
    float h = 3.5f * fbm(x / 90.0f, z / 90.0f, kValleySeed, {3, 2.0f, 0.5f}) +
              0.8f * perlinNoise(x / 23.0f, z / 23.0f, kValleySeed + 5);

    // Peaks round the rim; the rim line wobbles so the ring does not look drawn with a ruler.
    const float wobble = 18.0f * fbm(x / 120.0f, z / 120.0f, kValleySeed + 11, {2, 2.0f, 0.5f});
    const float d = rimMeasure(x, z) + wobble;
    const float rim = std::pow(smoothstep(Valley::kFloorHalfExtent, 290.0f, d), 1.6f);
    const float peaks =
        30.0f + 75.0f * ridged(x / 85.0f, z / 85.0f, kValleySeed + 23, {4, 2.1f, 0.5f});
    h += rim * peaks;

    // Lake basin.
    const float lakeDist = std::hypot(x - Valley::kLakeCentreX, z - Valley::kLakeCentreZ);
    const float lake =
        1.0f - smoothstep(Valley::kLakeRadius - 8.0f, Valley::kLakeRadius + 14.0f, lakeDist);
    // River channel, upstream of the lake, fading out where the mountains rise.
    float river = 0.0f;
    if (z < Valley::kLakeCentreZ) {
        const float across =
            std::abs(x - valleyRiverX(z)) / std::sqrt(1.0f + riverSlope(z) * riverSlope(z));
        river =
            (1.0f - smoothstep(Valley::kRiverHalfWidth, Valley::kRiverHalfWidth + 9.0f, across)) *
            (1.0f - rim);
    }
    const float carve = std::max(lake, river);
    const float bottom = lake >= river ? -4.0f : -2.5f;
    return h + (bottom - h) * carve;
}

bool valleyIsWater(float x, float z) {
    return valleyHeight(x, z) < Valley::kWaterLevel;
}

HeightField makeValleyHeightField(float cellSize) {
    cellSize = std::clamp(cellSize, 0.5f, 50.0f);
    const int samples = static_cast<int>(std::ceil(2.0f * Valley::kHalfExtent / cellSize)) + 1;
    return HeightField::fromFunction(samples, samples, cellSize,
                                     {-Valley::kHalfExtent, 0.0f, -Valley::kHalfExtent},
                                     valleyHeight);
}

namespace {

// Scene files ask for the level's ground as "valley"; it ignores size, height and seed.
[[maybe_unused]] const bool registered =
    terrainGenerators().add("valley", [](const TerrainRequest& request) {
        return TerrainShape{makeValleyHeightField(request.cellSize), Valley::kWaterLevel};
    });

} // namespace

} // namespace game
