#include "game/player/player_input_controller_c.h"

#include "engine/core/registry.h"

namespace game {

PROWL_COMPONENT(PlayerInputControllerC) {
    t.field("tutorial", &PlayerInputControllerC::tutorial)
        .field("tutorialprogress", &PlayerInputControllerC::tutorialprogress);
}

} // namespace game
