#pragma once

#include "engine/core/math.h"
#include "engine/render/overlay.h"

#include <cstdint>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Image;
class Outline;
class RectTransform;
class Selectable;
class Text;
class World;

// One shown element of a shown canvas, as laid out for the current screen.
struct UiElement {
    GameObject* object = nullptr;
    Image* image = nullptr; // enabled ones only
    Text* text = nullptr;
    Selectable* selectable = nullptr;
    Outline* outline = nullptr;
    Rect rect;                // screen pixels, origin top-left, +Y down
    Vec2 scale{1.0f};         // pixels per layout unit, transform scale included
    std::int32_t canvas = 0;  // index into UiLayout::canvases()
    std::int32_t parent = -1; // index of the enclosing element, -1 for a canvas root
    std::int32_t end = 0;     // one past its last descendant
    // Where it may draw and take pointers, when a scroll view around it clips.
    Rect clip;
    bool clipped = false;
    bool clipsChildren = false;
};

struct UiCanvasEntry {
    Canvas* canvas = nullptr;
    std::int32_t first = 0; // its elements are [first, first + count) in draw order
    std::int32_t count = 0;
};

// The element tree of every shown root canvas, flattened in draw order: canvases by increasing
// sortOrder (ties in creation order), and within one a parent before its children, children in
// order. Later entries are on top. A canvas fills the screen whatever its own rectangle says; a
// canvas below another is part of it and only switches its branch on and off.
// The pointers are valid until the scene changes or the frame ends; rebuild each frame.
class UiLayout {
public:
    void build(const World& world, const Vec2& screen);
    void clear();

    const std::vector<UiElement>& elements() const { return elements_; }
    const std::vector<UiCanvasEntry>& canvases() const { return canvases_; }
    Vec2 screen() const { return screen_; }
    // Index of the element of this object, or -1 when it is not laid out (hidden, off canvas).
    std::int32_t find(const GameObject& object) const;

    // The top-most element whose enabled Image or Text takes pointers and covers `point`
    // (screen pixels), or -1. Switched-off canvases and hidden objects are never hit.
    std::int32_t hitTest(const Vec2& point) const;
    // The first enabled Selectable on the element or above it within its canvas, or nullptr:
    // what a pointer landing on the element presses.
    Selectable* handlerFor(std::int32_t element) const;

private:
    struct Frame {
        Vec2 min, max; // the element's rectangle in its own layout space, +Y up
        Vec2 mul, add; // its layout space to pixels (y up): p * mul + add
    };
    void addTree(GameObject& object, const Frame& parentFrame, std::int32_t parent,
                 std::int32_t canvas);

    std::vector<UiElement> elements_;
    std::vector<UiCanvasEntry> canvases_;
    Vec2 screen_{0.0f};
};

// The rectangle of a RectTransform inside a parent rectangle (both in layout units, +Y up), as
// min and max corners. Exposed for tests and for controls that place themselves.
void anchoredRect(const RectTransform& rt, const Vec2& parentMin, const Vec2& parentMax,
                  Vec2& outMin, Vec2& outMax);

} // namespace engine
