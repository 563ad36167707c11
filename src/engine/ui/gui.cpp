/*
 * Keeps one current context that the static Gui calls draw into and read pointers from. A GuiScope
 * works out the context's event and makes it current; until the scope ends, drawing goes to its
 * painter and overlay. Buttons keep no state between passes: a click follows from where a pointer
 * started and where it was released.
 */
#include "engine/ui/gui.h"

#include "engine/ui/ui_painter.h"

namespace engine {

namespace {

GuiContext* current = nullptr;
const GuiEvent kNoEvent{};

GuiEvent eventOf(const GuiContext& c) {
    GuiEvent e;
    e.position = c.mouse;
    const Pointer* first = nullptr;
    for (const Pointer& p : c.pointers) {
        // The lowest id wins, whatever the order in the vector.
        if (!first || p.id < first->id) {
            first = &p;
        }
    }
    if (!first) {
        return e;
    }
    e.pointerId = first->id;
    e.position = first->position;
    if (!first->active()) {
        e.type = GuiEventType::PointerUp;
    } else if (first->began) {
        e.type = GuiEventType::PointerDown;
    } else if (first->phase == PointerPhase::Moved) {
        e.type = GuiEventType::PointerDrag;
    }
    return e;
}

const Vec4 kBoxColour{0.08f, 0.09f, 0.11f, 0.72f};
const Vec4 kButtonColour{0.22f, 0.24f, 0.28f, 0.9f};
const Vec4 kButtonPressedColour{0.40f, 0.43f, 0.50f, 0.95f};

GuiStyle centred() {
    GuiStyle s;
    s.alignment = TextAnchor::MiddleCenter;
    return s;
}

bool drawing() {
    return current && current->overlay && current->painter;
}

} // namespace

// The old context is saved before being replaced, so scopes can nest. Only the address is kept, so
// the context must outlive the scope. The event is computed once, here; later pointer changes
// don't reach it.
GuiScope::GuiScope(GuiContext& context) : previous_(current) {
    context.event = eventOf(context);
    current = &context;
}

GuiScope::~GuiScope() {
    current = previous_;
}

bool Gui::active() {
    return current != nullptr;
}
const GuiEvent& Gui::event() {
    return current ? current->event : kNoEvent;
}
Vec2 Gui::screenSize() {
    return current ? current->screen : Vec2(0.0f);
}
Vec2 Gui::mousePosition() {
    return current ? current->mouse : Vec2(0.0f);
}

void Gui::label(const Rect& rect, std::string_view text, const GuiStyle& style) {
    if (drawing()) {
        current->painter->text(*current->overlay, rect, text, static_cast<float>(style.fontSize),
                               style.colour, style.alignment, style.bold, style.wrap);
    }
}

void Gui::drawTexture(const Rect& rect, std::string_view texture, const Vec4& colour) {
    if (drawing()) {
        current->painter->picture(*current->overlay, rect, colour, texture);
    }
}

void Gui::drawRect(const Rect& rect, const Vec4& colour) {
    if (drawing()) {
        current->overlay->quad(rect, colour);
    }
}

void Gui::box(const Rect& rect, std::string_view text) {
    drawRect(rect, kBoxColour);
    label(rect, text, centred());
}

bool Gui::button(const Rect& rect, std::string_view text) {
    // Only a context is required: without an overlay nothing is drawn, but clicks still register.
    if (!current) {
        return false;
    }
    bool held = false;
    bool clicked = false;
    for (const Pointer& p : current->pointers) {
        if (!rect.contains(p.startPosition)) {
            continue;
        }
        if (p.active()) {
            // A pointer that slides off stops showing as held, yet still clicks if it returns
            // before release.
            held = held || rect.contains(p.position);
        } else if (p.phase == PointerPhase::Ended && rect.contains(p.position)) {
            clicked = true;
        }
    }
    drawRect(rect, held ? kButtonPressedColour : kButtonColour);
    label(rect, text, centred());
    return clicked;
}

} // namespace engine
