#pragma once

#include <string>

namespace engine {
class World;
}

namespace game {

// A scene the game can open: it is in the build order and its file is in the content folder.
bool sceneAvailable(const engine::World& world, const std::string& scene);

// The scene `offset` places from the current one in the build order, or "" when there is none
// the game can open.
std::string sceneAtOffset(const engine::World& world, int offset);

} // namespace game
