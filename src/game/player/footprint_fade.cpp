/*
 * Holds a mark at its starting opacity for `stay` seconds, then lowers its alpha in a straight
 * line over `fade` seconds, ending with the destroy that start() schedules.
 */
#include "game/player/footprint_fade.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

#include <algorithm>

namespace game {

namespace {
engine::MeshRenderer* markOf(engine::GameObject& o) {
    return o.getComponentInChildren<engine::MeshRenderer>(true);
}
} // namespace

void FootprintFade::start() {
    if (auto* mark = markOf(gameObject())) {
        baseAlpha_ = mark->currentMaterial().colour.a;
    }
    world().destroy(gameObject(), stay + fade);
}

void FootprintFade::update() {
    age_ += world().time().deltaTime;
    if (age_ <= stay) {
        return;
    }
    if (auto* mark = markOf(gameObject())) {
        engine::Vec4 c = mark->currentMaterial().colour;
        // With stay 6 and fade 4, age 7 gives 1 - 1/4, three quarters of the starting alpha; the
        // 1e-3 floor prevents division by a zero fade.
        c.a = baseAlpha_ * std::clamp(1.0f - (age_ - stay) / std::max(1e-3f, fade), 0.0f, 1.0f);
        mark->setColour(c);
    }
}

PROWL_COMPONENT(FootprintFade) {
    t.field("stay", &FootprintFade::stay).field("fade", &FootprintFade::fade);
}

} // namespace game
