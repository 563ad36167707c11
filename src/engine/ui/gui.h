#pragma once

#include "engine/core/decode.h"
#include "engine/core/math.h"
#include "engine/input/pointer.h"
#include "engine/render/overlay.h"
#include "engine/ui/widgets.h"

#include <string_view>
#include <vector>

namespace engine {

class UiPainter;

// How immediate-mode text is drawn. Sizes are screen pixels. A behaviour's field of this type is
// set in scene files as {"fontSize": 20, "colour": [1, 1, 1, 1], "alignment": "MiddleLeft",
// "bold": true, "wrap": false}, any of them left out.
struct GuiStyle {
    int fontSize = 16;
    Vec4 colour{1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wrap = true;

    static void describe(RecordBuilder<GuiStyle>& r) {
        r.field("fontSize", &GuiStyle::fontSize)
            .field("colour", &GuiStyle::colour)
            .field("alignment", &GuiStyle::alignment)
            .field("bold", &GuiStyle::bold)
            .field("wrap", &GuiStyle::wrap);
    }
};

enum class GuiEventType { None, PointerDown, PointerDrag, PointerUp };

// The pointer event of this drawing pass: the first pointer (the mouse or the first finger);
// a press and release within one frame reads as PointerUp. Without one, None at the mouse.
struct GuiEvent {
    GuiEventType type = GuiEventType::None;
    Vec2 position{0.0f};
    int pointerId = -1;
};

// Immediate-mode drawing for behaviours' onGui(): rectangles in screen pixels, origin top-left,
// +Y down, drawn over the canvases in call order. Outside the drawing pass the calls draw
// nothing and buttons read false.
class Gui {
public:
    static bool active();
    static const GuiEvent& event();
    static Vec2 screenSize();
    static Vec2 mousePosition();

    static void label(const Rect& rect, std::string_view text, const GuiStyle& style = {});
    // A texture by name (generated ones included) stretched over the rectangle.
    static void drawTexture(const Rect& rect, std::string_view texture,
                            const Vec4& colour = Vec4(1.0f));
    static void drawRect(const Rect& rect, const Vec4& colour);
    // A dark panel with the text centred on it.
    static void box(const Rect& rect, std::string_view text = {});
    // Draws a button; true on the pass where a pointer that went down on it is released on it.
    static bool button(const Rect& rect, std::string_view text);
};

// What the UI system hands the drawing pass; pointers already in screen pixels.
struct GuiContext {
    Overlay* overlay = nullptr; // none: nothing is drawn
    UiPainter* painter = nullptr;
    Vec2 screen{0.0f};
    Vec2 mouse{0.0f};
    std::vector<Pointer> pointers;
    GuiEvent event;
};

// Makes a context current for the Gui calls while it lives.
class GuiScope {
public:
    explicit GuiScope(GuiContext& context);
    ~GuiScope();
    GuiScope(const GuiScope&) = delete;
    GuiScope& operator=(const GuiScope&) = delete;

private:
    GuiContext* previous_;
};

} // namespace engine
