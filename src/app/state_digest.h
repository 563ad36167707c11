#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class GameObject;
class SettingsStore;
class World;
} // namespace engine

namespace game {
class StatusC;
} // namespace game

namespace app {

// A 64-bit fingerprint of what a player would call the state of the game: every stored setting,
// the cast (objects tagged Player, Enemy or Ally, and anything with statistics: position, shown
// flags, health) and the level's quest progress. Two runs that agree on it frame after frame
// played the same game. Floats go in as their bit patterns and everything is taken in a fixed
// order (sorted keys, creation order), so the same state gives the same number in every run of a
// build. Taken every frame of a recorded session: the cast is gathered again only when objects
// come, go or change tag or make-up.
class StateDigest {
public:
    StateDigest(engine::World& world, const engine::SettingsStore& settings)
        : world_(world), settings_(settings) {}

    std::uint64_t operator()();

private:
    struct Member {
        std::uint64_t serial;
        std::uint32_t order; // as listed, to break ties the same way every time
        engine::GameObject* object;
        const game::StatusC* status;
    };
    void collect();

    engine::World& world_;
    const engine::SettingsStore& settings_;
    std::vector<Member> cast_, merged_;
    std::optional<std::uint64_t> membership_;
};

std::uint64_t stateDigest(engine::World& world, const engine::SettingsStore& settings);

} // namespace app
