#include "engine/render/mesh_generators.h"
#include "game/content/props.h"

#include <cstdint>

// The valley's scenery under the names scene files give meshes: "pine:<variant>", "rock:<seed>",
// "grass:<seed>", "den", "truck", "cage", "post", "tent", "meat".
namespace game {

namespace {

std::uint32_t seedAfter(int argument) {
    return static_cast<std::uint32_t>(argument + 1);
}

[[maybe_unused]] const bool registered = engine::meshGenerators().add({
    {"pine", [](int variant) { return makePineTree(variant, 0.0f, seedAfter(variant)); }},
    {"rock", [](int seed) { return makeRock(1.0f, static_cast<std::uint32_t>(seed)); }},
    {"grass", [](int seed) { return makeGrassTuft(seedAfter(seed)); }},
    {"den", [](int) { return makeDen(); }},
    {"truck", [](int) { return makeTruck(); }},
    {"cage", [](int) { return makeCage(); }},
    {"post", [](int) { return makeMarkerPost(); }},
    {"tent", [](int) { return makeTent(); }},
    {"meat", [](int) { return makeMeat(); }},
});

} // namespace

} // namespace game
