#include "engine/runtime/terrain_generators.h"

#include "engine/render/generate/noise.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A square of `size` metres centred on the origin, sampled every `cellSize`.
template <class Height> HeightField square(const TerrainRequest& r, Height height) {
    const float size = std::clamp(r.size, 2.0f * r.cellSize, 4000.0f);
    const int samples = static_cast<int>(std::ceil(size / r.cellSize)) + 1;
    const Vec3 origin{-0.5f * r.cellSize * static_cast<float>(samples - 1), 0.0f,
                      -0.5f * r.cellSize * static_cast<float>(samples - 1)};
    return HeightField::fromFunction(samples, samples, r.cellSize, origin, height);
}

RecipeBook<TerrainGenerator> withPlainGround() {
    RecipeBook<TerrainGenerator> book;
    book.add({
        {"flat",
         [](const TerrainRequest& r) {
             return TerrainShape{square(r, [](float, float) { return 0.0f; })};
         }},
        {"hills",
         [](const TerrainRequest& r) {
             return TerrainShape{square(r, [height = r.height, seed = r.seed](float x, float z) {
                 return height * (0.5f + 0.5f * fbm(x / 60.0f, z / 60.0f, seed, {3, 2.0f, 0.5f}));
             })};
         }},
    });
    return book;
}

} // namespace

RecipeBook<TerrainGenerator>& terrainGenerators() {
    // Seeded here rather than by a registrar, so flat ground is there before anyone asks.
    static RecipeBook<TerrainGenerator> book = withPlainGround();
    return book;
}

} // namespace engine
