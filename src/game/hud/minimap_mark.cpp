#include "game/hud/minimap_mark.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <cmath>

namespace game {

// Animals bind their marks when they start, which may come after the mark's own start in the
// same frame, so the check waits for the first update. Marks tagged "Mark" are the pool that
// animals take from by name; one left over just waits for an animal.
void MinimapMark::update() {
    if (!checked_) {
        checked_ = true;
        if (target.unset() && !gameObject().compareTag("Mark")) {
            engine::log("Please give a target to minimap mark script");
        }
    }
    // Only a shown target's mark is drawn: one no animal took would sit at the map's origin, a
    // dead one's would point at a danger that is gone, a hidden goal is no goal. All keep their
    // place.
    auto* t = target.get();
    showIcon(t != nullptr && t->activeInHierarchy());
    if (t) {
        const engine::Vec3 p = t->transform().position();
        transform().setPosition(withinMap({p.x, transform().position().y, p.z}));
    }
}

engine::Vec3 MinimapMark::withinMap(engine::Vec3 p) {
    if (!keepInView) {
        return p;
    }
    if (map_.unset()) {
        for (auto* holder : world().findWithTag("MinimapCamera")) {
            if (auto* camera = holder->getComponent<engine::Camera>()) {
                map_ = camera->handle<engine::Camera>();
                break;
            }
        }
    }
    const auto* camera = map_.get();
    if (!camera) {
        return p;
    }
    // A little inside the square, so the whole icon stays on the map.
    const float reach = 0.85f * camera->orthographicSize_;
    const engine::Vec3 centre = camera->transform().position();
    const engine::Vec2 offset{p.x - centre.x, p.z - centre.z};
    const float far = std::max(std::abs(offset.x), std::abs(offset.y));
    if (far > reach) {
        const engine::Vec2 edge = offset * (reach / far);
        p.x = centre.x + edge.x;
        p.z = centre.z + edge.y;
    }
    return p;
}

void MinimapMark::showIcon(bool shown) {
    if (shown == iconShown_) {
        return;
    }
    iconShown_ = shown;
    for (auto* renderer : gameObject().getComponents<engine::MeshRenderer>()) {
        renderer->setEnabled(shown);
    }
}

void MinimapElement::start() {
    if (minimapCamera) {
        return;
    }
    for (auto* holder : world().findWithTag("MinimapCamera")) {
        if (auto* camera = holder->getComponent<engine::Camera>()) {
            minimapCamera = camera->handle<engine::Camera>();
            return;
        }
    }
    engine::log(gameObject().name() +
                ": MinimapElement: no camera tagged MinimapCamera; the icon keeps its size");
}

void MinimapElement::update() {
    if (const auto* camera = minimapCamera.get()) {
        const float s = camera->orthographicSize_;
        transform().setLocalScale({s / 5.0f, s / 10.0f, s / 5.0f});
    }
}

void MinimapItem::remove() {
    if (auto* i = icon.get()) {
        world().destroy(*i);
    }
    world().destroy(*this);
}

PROWL_COMPONENT(MinimapMark) {
    t.field("target", &MinimapMark::target)
        .field("keepInView", &MinimapMark::keepInView)
        .help("Held at the map's edge while the target is beyond it.");
}

PROWL_COMPONENT(MinimapElement) {
    t.field("minimapCamera", &MinimapElement::minimapCamera);
}

PROWL_COMPONENT(MinimapItem) {
    t.field("icon", &MinimapItem::icon).op("remove", &MinimapItem::remove);
}

} // namespace game
