#pragma once

#include "engine/core/recipe_book.h"
#include "engine/render/generate/mesh_data.h"

#include <functional>

namespace engine {

// Makes the mesh for a name from the whole number after its colon: "rock:12" calls the "rock"
// generator with 12, plain "rock" with 0.
using MeshGenerator = std::function<MeshData(int argument)>;

// Generators for MeshLibrary names. The engine's own primitives come first:
//   "box" (1 m cube), "sphere" (1 m across), "icosphere", "capsule" (0.5 m radius, 2 m tall),
//   "cylinder" (0.5 m radius, 2 m tall), "cone" (0.5 m radius, 1 m), "plane" (10 x 10 m, facing
//   up), "quad" (1 x 1 m, facing up)
// and the game registers its scenery next to them.
RecipeBook<MeshGenerator>& meshGenerators();

} // namespace engine
