/*
 * Copies a DamagePopupC's text, colour and world position onto a UI label each frame. The position
 * passes through the main camera into viewport coordinates, which serve directly as the label's
 * anchors.
 */
#include "game/combat/popup_label_c.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/widgets.h"
#include "game/combat/damage_popup_c.h"

namespace game {

void PopupLabelC::lateUpdate() {
    auto* place = label.get();
    auto* words = text.get();
    auto* popup = getComponent<DamagePopupC>();
    if (!place || !words || !popup) {
        return;
    }
    words->text = popup->text();
    words->colour = popup->colour();
    auto* camera = engine::Camera::main(world());
    // Without a main camera, z = -1 takes the same path as a point behind it.
    const engine::Vec3 seen = camera ? camera->worldToViewportPoint(popup->worldPosition())
                                     : engine::Vec3(0.0f, 0.0f, -1.0f);
    // Behind the camera there is nothing to show.
    if (seen.z <= 0.0f) {
        // Only alpha is cleared; the next call copies the popup's colour again.
        words->colour.a = 0.0f;
        return;
    }
    place->anchorMin = place->anchorMax = engine::Vec2(seen.x, seen.y);
    place->anchoredPosition = engine::Vec2(0.0f);
}

PROWL_COMPONENT(PopupLabelC) {
    t.field("label", &PopupLabelC::label).field("text", &PopupLabelC::text);
}

} // namespace game
