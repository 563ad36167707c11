#pragma once

#include <string_view>

namespace engine {
class VirtualJoystick;
class World;
} // namespace engine

namespace game {

// The player's named controls: the on-screen button of that name when the scene has one (keys and
// pads hold it too), else the engine input button.
bool playerButton(const engine::World& world, std::string_view name);
// True on the frame an on-screen button of that name went down; false when the scene has none.
bool playerButtonDown(const engine::World& world, std::string_view name);
// The live on-screen joystick of that name, or nullptr.
engine::VirtualJoystick* playerJoystick(const engine::World& world, std::string_view name);

} // namespace game
