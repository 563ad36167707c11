/*
 * Places on-screen controls, decides whether they are live and signs them in and out of
 * VirtualControls. Enabling finds the canvas above the control and registers it; disabling drops
 * its pointer and unregisters it. Hit testing and drawing both build on the same centre and scale,
 * so what is touched matches what is seen.
 */
#include "engine/ui/virtual_control.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/virtual_controls.h"
#include "engine/ui/widgets.h"

namespace engine {

namespace {
// The UI's own default layer, so controls outside any canvas scale like those inside one.
const Canvas& defaultLayer() {
    static const Canvas canvas;
    return canvas;
}

// Relies on the order of ScreenAnchor: three columns per row, bottom row first. TopCenter is 7, so
// column 1 and row 2 give fx = 0.5 and fy = 1, which is (960, 0) on 1920 x 1080. Reordering the
// enum would move every control.
Vec2 anchorPoint(ScreenAnchor anchor, const Vec2& screen) {
    const int i = static_cast<int>(anchor);
    const float fx = 0.5f * static_cast<float>(i % 3);
    const float fy = 0.5f * static_cast<float>(i / 3); // 0 bottom, 1 top in +Y-up terms
    return {fx * screen.x, (1.0f - fy) * screen.y};
}
} // namespace

const std::string& VirtualControl::controlName() const {
    return name.empty() ? gameObject().name() : name;
}

bool VirtualControl::live() const {
    if (!isActiveAndEnabled()) {
        return false;
    }
    // The handle is null both without a canvas and after the canvas is destroyed; either way the
    // control depends on itself alone.
    const Canvas* layer = canvas_.get();
    return layer == nullptr || layer->isActiveAndEnabled();
}

float VirtualControl::pixelsPerUnit(const Vec2& screen) const {
    const Canvas* layer = canvas_.get();
    return (layer != nullptr ? *layer : defaultLayer()).scaleFor(screen);
}

Vec2 VirtualControl::centre(const Vec2& screen) const {
    const float s = pixelsPerUnit(screen);
    const Vec2 a = anchorPoint(anchor, screen);
    // Offsets point up while window pixels run down, hence the minus: BottomLeft with offset (200,
    // 150) at scale 1 on 1920 x 1080 lands at (200, 930).
    return {a.x + offset.x * s, a.y - offset.y * s};
}

void VirtualControl::onEnable() {
    // Looked up only on enable, so a control moved under another canvas keeps the old one until it
    // is enabled again.
    Canvas* layer = gameObject().getComponentInParent<Canvas>();
    canvas_ = layer != nullptr ? layer->handle<Canvas>() : Handle<Canvas>();
    // With no VirtualControls yet nothing is registered; its attach picks up the controls already
    // enabled.
    if (auto* controls = world().services().get<VirtualControls>()) {
        registerWith(*controls);
    }
}

void VirtualControl::onDisable() {
    pointer_ = -1;
    if (auto* controls = world().services().get<VirtualControls>()) {
        unregisterFrom(*controls);
    }
}

bool VirtualControl::drawTarget(DrawTarget& out) const {
    auto* render = world().services().get<RenderSystem>();
    const auto* input = world().services().get<Input>();
    if (render == nullptr || input == nullptr || !live()) {
        return false;
    }
    out.overlay = &render->overlay();
    out.screen = input->screenSize();
    if (out.screen.x <= 0.0f || out.screen.y <= 0.0f) {
        return false;
    }
    // One factor, taken from the heights, serves both axes: a 1440 high overlay over a 720 high
    // window gives 2.
    out.scale = out.overlay->size().y / out.screen.y;
    return true;
}

PROWL_COMPONENT(VirtualControl) {
    t.field("name", &VirtualControl::name)
        .field("anchor", &VirtualControl::anchor)
        .field("offset", &VirtualControl::offset);
}

} // namespace engine
