/*
 * Turns a claimed pointer or a bound input button into held, down and up flags, and paints the
 * button as discs, a ring and a caption. VirtualControls assigns the pointer first and calls step
 * afterwards in the same update, so a press shows in the frame it lands. Drawing happens later
 * from onGui and only reads the flags. Positions and sizes come from the base class in window
 * pixels and are scaled to the overlay when drawn.
 */
#include "engine/ui/virtual_button.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/gui.h"
#include "engine/ui/virtual_controls.h"
#include "engine/ui/virtual_draw.h"

#include <algorithm>

namespace engine {

// The test is a circle in window pixels with the rim included; the radius is in layout units and
// has to be scaled first.
bool VirtualButton::hits(const Vec2& point, const Vec2& screen) const {
    return glm::length(point - centre(screen)) <= radius * pixelsPerUnit(screen);
}

void VirtualButton::registerWith(VirtualControls& controls) {
    controls.add(*this);
}

void VirtualButton::unregisterFrom(VirtualControls& controls) {
    // The flags are cleared at once because a button off the list is not stepped again and would
    // otherwise stay held.
    reset();
    controls.remove(*this);
}

void VirtualButton::reset() {
    held_ = down_ = up_ = false;
    pointer_ = -1;
}

void VirtualButton::step(const Input& input) {
    bool now = false;
    if (pointer_ >= 0) {
        const Pointer* p = input.pointer(pointer_);
        // The input no longer knows the pointer, so the button lets go as if it had been lifted.
        if (p == nullptr) {
            pointer_ = -1;
        } else if (p->active()) {
            now = true;
        } else {
            // For such a tap, this frame sets held and down; the next finds no pointer, so held
            // clears and up is set, unless the bound button holds it.
            now = p->began; // pressed and lifted within this frame
            pointer_ = -1;
        }
    }
    const std::string& binding = inputButton.empty() ? controlName() : inputButton;
    // Names the input does not know are skipped, so a button may have a name with no input button
    // behind it.
    if (!now && input.hasButton(binding)) {
        // The down check also catches a key pressed and let go within one frame.
        now = input.getButton(binding) || input.getButtonDown(binding);
    }
    // Both edges compare with the previous frame's held_, so it must be updated last.
    down_ = now && !held_;
    up_ = !now && held_;
    held_ = now;
}

void VirtualButton::onGui() {
    DrawTarget d;
    if (!drawTarget(d)) {
        return;
    }
    const float r = radius * pixelsPerUnit(d.screen) * d.scale;
    const Vec2 c = centre(d.screen) * d.scale;
    drawDisc(*d.overlay, c, r, backing);
    if (held_) {
        drawDisc(*d.overlay, c, r * 0.9f, pressedColour);
    }
    // The rim thickens while held: a radius of 100 gives 10 instead of 7, and never less than 2.
    drawRing(*d.overlay, c, r, std::max(2.0f, r * (held_ ? 0.1f : 0.07f)),
             held_ ? pressedColour : colour);
    if (!sprite.empty()) {
        if (auto* render = world().services().get<RenderSystem>()) {
            drawDisc(*d.overlay, c, r * 0.8f, Vec4(1.0f), render->textures().get(sprite));
        }
    }
    if (!label.empty()) {
        GuiStyle style;
        // A radius of 100 gives size 45; the floor of 1 keeps a tiny button from asking for size
        // 0.
        style.fontSize = std::max(1, static_cast<int>(r * 0.45f));
        style.alignment = TextAnchor::MiddleCenter;
        style.bold = true;
        style.wrap = false;
        const Rect box{c.x - r, c.y - r, 2.0f * r, 2.0f * r};
        if (held_) {
            // Over the bright pressed fill the caption takes the dark backing colour, made opaque,
            // and needs no shadow.
            style.colour = Vec4(Vec3(backing), 1.0f);
            Gui::label(box, label, style);
            return;
        }
        // A drop shadow, so the caption holds over the brightest ground.
        const float drop = std::max(1.0f, r * 0.03f);
        style.colour = Vec4(0.0f, 0.0f, 0.0f, 0.75f);
        Gui::label(Rect{box.x + drop, box.y + drop, box.width, box.height}, label, style);
        style.colour = Vec4(Vec3(colour), 1.0f);
        Gui::label(box, label, style);
    }
}

PROWL_COMPONENT(VirtualButton) {
    t.base<VirtualControl>()
        .field("inputButton", &VirtualButton::inputButton)
        .field("radius", &VirtualButton::radius)
        .field("sprite", &VirtualButton::sprite)
        .names("texture")
        .field("label", &VirtualButton::label)
        .field("colour", &VirtualButton::colour)
        .field("backing", &VirtualButton::backing)
        .field("pressedColour", &VirtualButton::pressedColour);
}

} // namespace engine
