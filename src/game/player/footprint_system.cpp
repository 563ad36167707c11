/*
 * Drops one print per accepted call at the selected animal's position, switching sides through
 * `foot`. Each accepted call then starts block(), which keeps allowTrail false for `time` seconds,
 * and calls made meanwhile return at once.
 */
#include "game/player/footprint_system.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/frontend/gameplay.h"
#include "game/state/require.h"

namespace game {

void FootprintSystem::drawFootprint(std::string state) {
    if (!allowTrail) {
        return;
    }
    engine::GameObject& player = requireAt(players, gameplay::count, *this, "players");
    engine::Vec3 at = player.transform().position();
    if (foot == 0) {
        foot = 1;
        at += engine::Vec3(0.2f, 0.2f, 0.0f);
    } else {
        foot = 0;
        at += engine::Vec3(-0.2f, 0.2f, 0.0f);
    }
    // The print is turned half a circle from the animal's own yaw: an animal at 90 degrees leaves
    // a print at 270.
    const float heading = player.transform().eulerAngles().y + 180.0f;
    if (footprint) {
        world().instantiate(footprint, at, engine::eulerDegrees({0.0f, heading, 0.0f}));
    } else {
        missingReference(*this, "footprint");
    }
    // Set before block() is started, because block() waits for this value. A different state keeps
    // the previous pause.
    if (state == "Walking" || state == "Running") {
        time = kStepSeconds;
    }
    startCoroutine(block());
}

engine::Task FootprintSystem::block() {
    allowTrail = false;
    co_await engine::waitForSeconds(time);
    allowTrail = true;
}

PROWL_COMPONENT(FootprintSystem) {
    t.field("footprint", &FootprintSystem::footprint)
        .field("players", &FootprintSystem::players)
        .field("allowTrail", &FootprintSystem::allowTrail)
        .field("foot", &FootprintSystem::foot)
        .field("time", &FootprintSystem::time)
        .op("drawFootprint", &FootprintSystem::drawFootprint);
}

} // namespace game
