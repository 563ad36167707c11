#pragma once

#include <cstdint>

namespace engine {
class SettingsStore;
class World;
} // namespace engine

namespace app {

// A 64-bit fingerprint (FNV-1a) of what a player would call the state of the game: every stored
// setting, the cast (objects tagged Player, Enemy or Ally, and anything with statistics) and the
// level's quest progress. Two runs that agree on it frame after frame played the same game.
// Floats go in as their bit patterns and everything is taken in a fixed order (sorted keys,
// creation order), so the same state gives the same number in every run of a build.
std::uint64_t stateDigest(engine::World& world, const engine::SettingsStore& settings);

} // namespace app
