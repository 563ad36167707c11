#include "game/player/home_pop_up.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/player/player_input_controller_c.h"
#include "game/state/level_events.h"
#include "game/state/require.h"

namespace game {

void HomePopUp::choosePlayer() {
    // The last shown animal wins: the level shows only the selected one.
    for (const auto& animal : playerList) {
        if (animal && animal->activeSelf()) {
            player = animal;
        }
    }
    startFlow = false;
}

void HomePopUp::update() {
    if (startFlow) {
        choosePlayer();
    }
}

void HomePopUp::SleepWakeUp() {
    if (startFlow) {
        choosePlayer();
    }
    auto& level = requireComponent<LevelEvents>(gameObject(), *this, "HomePopUp");
    auto& sleeper = require(player, *this, "player");
    level.hideGUI();
    requireComponent<PlayerInputControllerC>(sleeper, *this, "player").Sleep();
}

PROWL_COMPONENT(HomePopUp) {
    t.field("playerList", &HomePopUp::playerList).op("SleepWakeUp", &HomePopUp::SleepWakeUp);
}

} // namespace game
