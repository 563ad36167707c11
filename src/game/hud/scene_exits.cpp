/*
 * Answers whether a scene can be opened and which one lies a given number of places from the
 * current one, from the scene manager's build order and the content folder.
 */
#include "game/hud/scene_exits.h"

#include "engine/content/content_library.h"
#include "engine/content/scene_manager.h"
#include "engine/core/world.h"

#include <filesystem>
#include <system_error>

namespace game {

bool sceneAvailable(const engine::World& world, const std::string& scene) {
    const auto* scenes = world.services().get<engine::SceneManager>();
    const auto* content = world.services().get<engine::ContentLibrary>();
    if (!scenes || !content || scenes->buildIndexOf(scene) < 0) {
        return false;
    }
    // The overload with an error code does not throw; an unreadable path simply counts as no file.
    std::error_code ignored;
    return std::filesystem::is_regular_file(content->scenePath(scene), ignored);
}

std::string sceneAtOffset(const engine::World& world, int offset) {
    const auto* scenes = world.services().get<engine::SceneManager>();
    if (!scenes) {
        return {};
    }
    const int index = scenes->activeBuildIndex() + offset;
    const auto& order = scenes->buildOrder();
    // The active index is tested by itself because -1 with an offset of 1 would give 0, a valid
    // place. With five scenes and the last one active, index 4 + 1 = 5 is past the end and gives
    // "".
    if (scenes->activeBuildIndex() < 0 || index < 0 || index >= static_cast<int>(order.size())) {
        return {};
    }
    const std::string& scene = order[static_cast<std::size_t>(index)];
    return sceneAvailable(world, scene) ? scene : std::string();
}

} // namespace game
