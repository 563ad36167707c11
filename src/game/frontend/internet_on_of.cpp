/*
 * Polls state every frame to show or hide two on-screen control objects, and toggles full screen
 * on a key press.
 */
#include "game/frontend/internet_on_of.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/services/platform.h"
#include "game/state/level_events.h"

namespace game {

void InternetOnOF::update() {
    auto* platform = world().services().get<engine::Platform>();
    // A missing platform service counts as online, so only a platform that reports being offline
    // hides the controls here.
    const bool online = !platform || platform->online();
    const bool shown = online && !LevelEvents::questmain;
    for (auto* o : {touchJoystick.get(), controls.get()}) {
        // Comparing first means setActive runs only on a change, not every frame.
        if (o && o->activeSelf() != shown) {
            o->setActive(shown);
        }
    }
}

void FullScreenOption::update() {
    auto* input = world().services().get<engine::Input>();
    auto* platform = world().services().get<engine::Platform>();
    if (input && platform && input->getKeyDown("F5")) {
        platform->setFullscreen(!platform->fullscreen(), 1280, 720);
    }
}

PROWL_COMPONENT(InternetOnOF) {
    t.field("touchJoystick", &InternetOnOF::touchJoystick)
        .field("controls", &InternetOnOF::controls);
}

PROWL_COMPONENT(FullScreenOption) {}

} // namespace game
