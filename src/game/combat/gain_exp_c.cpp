/*
 * On start, finds the object tagged "Player" if no player was assigned, then passes expGain once
 * to its StatusC; both the object and that component are required.
 */
#include "game/combat/gain_exp_c.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/combat/status_c.h"
#include "game/state/require.h"

namespace game {

void GainEXPC::start() {
    if (!player) {
        if (auto* found = world().findGameObjectWithTag("Player")) {
            player = found->handle();
        }
    }
    auto& receiver = require(player, *this, "player");
    requireComponent<StatusC>(receiver, *this, "player").gainEXP(expGain);
}

PROWL_COMPONENT(GainEXPC) {
    t.field("expGain", &GainEXPC::expGain).field("player", &GainEXPC::player);
}

} // namespace game
