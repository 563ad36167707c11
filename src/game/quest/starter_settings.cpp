/*
 * Places copies of the first mushroom template at the first seven children of FoodPoints, once per
 * component, however often it is enabled.
 */
#include "game/quest/starter_settings.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/state/require.h"

namespace game {

void StarterSettings::onEnable() {
    if (spawned_) {
        return;
    }
    spawned_ = true;
    if (Mushrooms.empty() || !Mushrooms[0]) {
        missingReference(*this, "Mushrooms[0]");
    }
    auto& points = require(FoodPoints, *this, "FoodPoints");
    for (std::size_t i = 0; i < 7; ++i) {
        auto& at = requireChild(points, i, *this, "FoodPoints").transform();
        // Each copy takes its point's position and rotation; only element 0 of Mushrooms is used.
        world().instantiate(Mushrooms[0], at.position(), at.rotation());
    }
}

PROWL_COMPONENT(StarterSettings) {
    t.field("Mushrooms", &StarterSettings::Mushrooms)
        .field("FoodPoints", &StarterSettings::FoodPoints);
}

} // namespace game
