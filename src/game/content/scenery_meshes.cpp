#include "engine/render/mesh_generators.h"
#include "game/content/props.h"

#include <cstdint>

// The valley's scenery under the names scene files give meshes: "pine:<variant>", "rock:<seed>",
// "grass:<seed>", the lighter "pine_lite:<variant>", "pine_card:<variant>", "rock_lite:<seed>",
// and "den", "truck", "cage", "post", "tent", "meat".
namespace game {

namespace {

std::uint32_t seedAfter(int argument) {
    return static_cast<std::uint32_t>(argument + 1);
}

[[maybe_unused]] const bool registered = engine::meshGenerators().add({
    {"pine", [](int variant) { return makePineTree(variant, 0.0f, seedAfter(variant)); }},
    {"pine_lite",
     [](int variant) { return makePineTree(variant, 0.0f, seedAfter(variant), PineDetail::Lite); }},
    {"pine_card",
     [](int variant) { return makePineTree(variant, 0.0f, seedAfter(variant), PineDetail::Card); }},
    {"rock", [](int seed) { return makeRock(1.0f, static_cast<std::uint32_t>(seed)); }},
    {"rock_lite",
     [](int seed) {
         return makeRock(1.0f, static_cast<std::uint32_t>(seed), {0.5f, 0.48f, 0.47f, 1.0f}, 0);
     }},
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
