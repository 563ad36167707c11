/*
 * Plays the click first and then asks the scene service for the named scene; without that service
 * the screen stays as it is.
 */
#include "game/frontend/scene_button.h"

#include "engine/content/scene_manager.h"
#include "engine/core/registry.h"
#include "game/frontend/click_sound.h"
#include "game/state/services.h"

namespace game {

void SceneButton::Load(std::string scene) {
    playClick(*this, sound_touch, 1.0f);
    if (auto* scenes = service<engine::SceneManager>(*this, "scene")) {
        scenes->loadScene(scene);
    }
}

PROWL_COMPONENT(SceneButton) {
    t.field("sound_touch", &SceneButton::sound_touch).op("Load", &SceneButton::Load);
}

} // namespace game
