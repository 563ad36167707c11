/*
 * Asks the scene service to load the configured scene at start, and does nothing where that
 * service is absent.
 */
#include "game/frontend/add_scene.h"

#include "engine/content/scene_manager.h"
#include "engine/core/registry.h"
#include "game/state/services.h"

namespace game {

void AddScene::start() {
    if (auto* scenes = service<engine::SceneManager>(*this, "scene")) {
        scenes->loadSceneAsync(scene, true);
    }
}

PROWL_COMPONENT(AddScene) {
    t.field("scene", &AddScene::scene);
}

} // namespace game
