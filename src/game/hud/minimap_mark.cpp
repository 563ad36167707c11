#include "game/hud/minimap_mark.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace game {

void MinimapMark::start() {
    if (!target) {
        engine::log("Please give a target to minimap mark script");
    }
}

void MinimapMark::update() {
    if (auto* t = target.get()) {
        const engine::Vec3 p = t->transform().position();
        transform().setPosition({p.x, transform().position().y, p.z});
    }
}

void MinimapItem::remove() {
    if (auto* i = icon.get()) {
        world().destroy(*i);
    }
    world().destroy(*this);
}

PROWL_COMPONENT(MinimapMark) {
    t.field("target", &MinimapMark::target);
}

PROWL_COMPONENT(MinimapItem) {
    t.field("icon", &MinimapItem::icon).op("remove", &MinimapItem::remove);
}

} // namespace game
