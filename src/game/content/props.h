#pragma once

#include "engine/render/generate/mesh_data.h"

#include <cstdint>

namespace game {

// Scenery meshes for the valley. Each stands on y = 0 (its base at the ground), faces +Z where it
// has a front, is flat-shaded and coloured by vertex; the same arguments give the same mesh.

inline constexpr int kPineVariants = 4;
// How a pine is drawn: in full nearby, lite (fewer sides, no hidden bases) in the middle
// distance and for shadows, and as a card (two crossed silhouettes) far away.
enum class PineDetail { Full, Lite, Card };
// variant 0..3 (wrapped): tiers, proportions and snow load differ; height <= 0 takes the
// variant's own (6 to 11 m). Every detail of one variant has the same outline.
engine::MeshData makePineTree(int variant, float height = 0.0f, std::uint32_t seed = 1,
                              PineDetail detail = PineDetail::Full);
// A jittered icosphere boulder about `size` metres across, squat and slightly sunk.
// `subdivisions` 0 gives the far rock, a fifth of the triangles.
engine::MeshData makeRock(float size, std::uint32_t seed,
                          const engine::Vec4& colour = {0.5f, 0.48f, 0.47f, 1.0f},
                          int subdivisions = 1);
// Rocky cave mound about 7 m across with its dark opening facing +Z.
engine::MeshData makeDen(std::uint32_t seed = 3);
// The hunters' truck, about 5.4 m long, cab towards +Z.
engine::MeshData makeTruck(const engine::Vec4& paint = {0.33f, 0.38f, 0.24f, 1.0f});
// Barred cage 2.2 x 1.8 x 1.6 m with its door side facing +Z.
engine::MeshData makeCage();
// A post with a coloured banner and cap, 1.8 m tall: destination and trail markers.
engine::MeshData makeMarkerPost(const engine::Vec4& colour = {0.95f, 0.55f, 0.1f, 1.0f});
// Ridge tent 2.4 m long along Z, door at +Z.
engine::MeshData makeTent(const engine::Vec4& canvas = {0.55f, 0.5f, 0.36f, 1.0f});
// A tuft of dry grass blades about 0.5 m tall.
engine::MeshData makeGrassTuft(std::uint32_t seed = 1);
// A chunk of meat on the bone, about 0.5 m long: the food points.
engine::MeshData makeMeat();

} // namespace game
