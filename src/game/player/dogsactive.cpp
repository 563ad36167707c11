#include "game/player/dogsactive.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "game/frontend/gameplay.h"
#include "game/state/require.h"

namespace game {

void dogsactive::enableComponents() {
    requireAt(joysticks, gameplay::count, *this, "joysticks").setActive(true);
}

void dogsactive::disableComponents() {
    requireAt(joysticks, gameplay::count, *this, "joysticks").setActive(false);
}

PROWL_COMPONENT(dogsactive) {
    t.field("joysticks", &dogsactive::joysticks)
        .op("enableComponents", &dogsactive::enableComponents)
        .op("disableComponents", &dogsactive::disableComponents);
}

} // namespace game
