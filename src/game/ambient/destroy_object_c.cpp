/*
 * Hands the object's removal to the world's delayed destroy when it starts, so no countdown is
 * kept here.
 */
#include "game/ambient/destroy_object_c.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace game {

void DestroyObjectC::start() {
    world().destroy(gameObject(), duration);
}

PROWL_COMPONENT(DestroyObjectC) {
    t.field("duration", &DestroyObjectC::duration)
        .atLeast(0.0f)
        .help("Seconds of game time before the object is removed.");
}

} // namespace game
