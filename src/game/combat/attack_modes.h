#pragma once

#include "engine/core/decode.h"

#include <string_view>

namespace game {

// Movement while attacking: lunge forward, stand still, or move freely.
enum class whileAtk { MeleeFwd = 0, Immobile = 1, WalkFree = 2 };
// Where the attack point looks: its own way, or at what the screen centre shows.
enum class AimType { Normal = 0, Raycast = 1 };

} // namespace game

template <> struct engine::EnumNames<game::whileAtk> {
    static constexpr std::string_view names[] = {"MeleeFwd", "Immobile", "WalkFree"};
};
template <> struct engine::EnumNames<game::AimType> {
    static constexpr std::string_view names[] = {"Normal", "Raycast"};
};
