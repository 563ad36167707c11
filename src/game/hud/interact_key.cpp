/*
 * Turns one press of the input into a click on a listed button, ignoring presses while the game's
 * time is stopped.
 */
#include "game/hud/interact_key.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/widgets.h"

namespace game {

void InteractKey::update() {
    const auto* input = world().services().get<engine::Input>();
    if (!input || !input->hasButton("Interact") || !input->getButtonDown("Interact") ||
        world().time().timeScale <= 0.0f) {
        return;
    }
    for (const auto& handle : buttons) {
        auto* o = handle.get();
        auto* button = o && o->activeInHierarchy() ? o->getComponent<engine::Button>() : nullptr;
        // Hidden, disabled or non-interactable buttons are passed over, so list order sets
        // priority; the return keeps one press to one click.
        if (button && button->enabled() && button->interactable) {
            button->click();
            return;
        }
    }
}

PROWL_COMPONENT(InteractKey) {
    t.field("buttons", &InteractKey::buttons);
}

} // namespace game
