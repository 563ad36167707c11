/*
 * Flattens the canvas trees into one array in draw order and answers pointer queries on it.
 * build() sorts the root canvases, then addTree() walks each one depth first, handing down a Frame
 * that holds the parent's rectangle in layout units and the mapping from those units to pixels.
 * Elements refer to each other by index, and a subtree is one unbroken run, from an element to its
 * end. hitTest() reads the array backwards to meet the top-most element first, and handlerFor()
 * climbs the parent indices from there.
 */
#include "engine/ui/ui_layout.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/widgets.h"

#include <algorithm>
#include <typeinfo>

namespace engine {

void anchoredRect(const RectTransform& rt, const Vec2& parentMin, const Vec2& parentMax,
                  Vec2& outMin, Vec2& outMax) {
    const Vec2 parentSize = parentMax - parentMin;
    const Vec2 anchorLo = parentMin + parentSize * rt.anchorMin;
    const Vec2 anchorHi = parentMin + parentSize * rt.anchorMax;
    // size is added to the anchor box: anchors 0 and 1 in a parent of 200 with size -20 give 180.
    // With both anchors and the pivot at 0.5, size 100 and anchoredPosition 10, the pivot lands at
    // 110 and the rectangle spans 60 to 160.
    const Vec2 size = (anchorHi - anchorLo) + rt.size;
    // anchoredPosition places the pivot relative to the pivot's point in the anchor box.
    const Vec2 pivotAt = anchorLo + (anchorHi - anchorLo) * rt.pivot + rt.anchoredPosition;
    outMin = pivotAt - size * rt.pivot;
    outMax = outMin + size;
}

namespace {

bool hasCanvasAbove(const GameObject& object) {
    for (const Transform* t = object.transform().parent(); t; t = t->parent()) {
        if (t->gameObject().getComponent<Canvas>()) {
            return true;
        }
    }
    return false;
}

struct ElementParts {
    Canvas* canvas = nullptr;
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    Outline* outline = nullptr;
    Selectable* selectable = nullptr;
};

template <class T> bool take(Component* c, T*& slot) {
    // A filled slot refuses the component, so the first of each kind wins.
    if (slot) {
        return false;
    }
    // The exact type is the common case and far cheaper to tell than a derived one.
    T* t = typeid(*c) == typeid(T) ? static_cast<T*>(c) : dynamic_cast<T*>(c);
    if (t) {
        slot = t;
    }
    return t != nullptr;
}

// The first of each UI component on the object, in one pass over its components.
ElementParts partsOf(const GameObject& object) {
    ElementParts p;
    for (const auto& owned : object.components()) {
        Component* c = owned.get();
        if (c->destroyed()) {
            continue;
        }
        // The chain stops at the first slot that accepts the component, so the kinds tested early
        // cost the fewest casts.
        take(c, p.rect) || take(c, p.image) || take(c, p.text) || take(c, p.selectable) ||
            take(c, p.outline) || take(c, p.canvas);
    }
    return p;
}

} // namespace

void UiLayout::clear() {
    elements_.clear();
    canvases_.clear();
}

void UiLayout::build(const World& world, const Vec2& screen) {
    clear();
    screen_ = screen;
    std::vector<Canvas*> roots;
    for (Canvas* c : world.findObjectsOfType<Canvas>()) {
        if (!hasCanvasAbove(c->gameObject())) {
            roots.push_back(c);
        }
    }
    // A stable sort keeps canvases of equal sortOrder in the order they were found.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* canvas : roots) {
        const float s = canvas->scaleFor(screen);
        const std::int32_t index = static_cast<std::int32_t>(canvases_.size());
        canvases_.push_back(UiCanvasEntry{canvas, static_cast<std::int32_t>(elements_.size()), 0});
        // The root frame is the whole screen in layout units: 1920x1080 at scale 1.5 is 1280x720.
        Frame root{Vec2(0.0f), screen / s, Vec2(s), Vec2(0.0f)};
        addTree(canvas->gameObject(), root, -1, index);
        // Stays 0 when the canvas object is inactive, because addTree() then adds nothing.
        canvases_.back().count =
            static_cast<std::int32_t>(elements_.size()) - canvases_.back().first;
    }
}

void UiLayout::addTree(GameObject& object, const Frame& parentFrame, std::int32_t parent,
                       std::int32_t canvas) {
    if (!object.activeInHierarchy()) {
        return;
    }
    const ElementParts parts = partsOf(object);
    Frame frame = parentFrame;
    // A canvas root skips this block and so keeps the full-screen frame, whatever its own
    // rectangle and scale.
    if (parent >= 0) {
        if (parts.canvas && !parts.canvas->enabled()) {
            return;
        }
        // An element without a RectTransform takes its parent's whole rectangle and scales about
        // the centre.
        Vec2 pivot{0.5f};
        if (const RectTransform* rt = parts.rect) {
            anchoredRect(*rt, parentFrame.min, parentFrame.max, frame.min, frame.max);
            pivot = rt->pivot;
        }
        // The transform's scale shrinks or grows the element and its children about the pivot.
        const Vec3 ls = object.transform().localScale();
        const Vec2 s{ls.x, ls.y};
        if (s != Vec2(1.0f)) {
            const Vec2 p = frame.min + (frame.max - frame.min) * pivot;
            // The offset keeps the pivot at the same pixel. With parent mul 2, add 0, pivot 50 and
            // scale 0.5, mul becomes 1 and add 50, so the pivot still maps to 100.
            frame.add = parentFrame.mul * (p - s * p) + parentFrame.add;
            frame.mul = parentFrame.mul * s;
        }
    }
    const Vec2 a = frame.min * frame.mul + frame.add;
    const Vec2 b = frame.max * frame.mul + frame.add;
    // A negative scale swaps the corners, so they are put in order again.
    const Vec2 lo = glm::min(a, b);
    const Vec2 hi = glm::max(a, b);

    UiElement e;
    e.object = &object;
    e.image = parts.image && parts.image->enabled() ? parts.image : nullptr;
    e.text = parts.text && parts.text->enabled() ? parts.text : nullptr;
    // Kept even when disabled, unlike the image, text and outline; handlerFor() tests its state at
    // the time of the press.
    e.selectable = parts.selectable;
    e.outline = parts.outline && parts.outline->enabled() ? parts.outline : nullptr;
    // Flips to a top-left origin: on a screen 1080 high, an upper edge at 300 becomes y 780.
    e.rect = Rect{lo.x, screen_.y - hi.y, hi.x - lo.x, hi.y - lo.y};
    e.scale = glm::abs(frame.mul);
    e.canvas = canvas;
    e.parent = parent;
    if (parent >= 0) {
        const UiElement& p = elements_[static_cast<std::size_t>(parent)];
        e.clipped = p.clipped || p.clipsChildren;
        // Nested scroll views narrow the clip to the overlap of their rectangles. The scroll view
        // itself is held only by the clips around it, not by its own.
        if (p.clipsChildren) {
            e.clip = p.clipped ? p.clip.intersect(p.rect) : p.rect;
        } else {
            e.clip = p.clip;
        }
    }
    if (const auto* scroll = dynamic_cast<const ScrollRect*>(e.selectable)) {
        e.clipsChildren = scroll->clip && scroll->enabled();
    }
    // An index, not a reference, because adding the children can reallocate elements_.
    const auto self = static_cast<std::int32_t>(elements_.size());
    elements_.push_back(e);
    for (Transform* child : object.transform().children()) {
        addTree(child->gameObject(), frame, self, canvas);
    }
    elements_[static_cast<std::size_t>(self)].end = static_cast<std::int32_t>(elements_.size());
}

std::int32_t UiLayout::find(const GameObject& object) const {
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i].object == &object) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::int32_t UiLayout::hitTest(const Vec2& point) const {
    for (std::size_t c = canvases_.size(); c-- > 0;) {
        const UiCanvasEntry& entry = canvases_[c];
        // The layout may be a little older than the scene: a canvas switched off since is out.
        if (!entry.canvas->isActiveAndEnabled()) {
            continue;
        }
        for (std::int32_t i = entry.first + entry.count; i-- > entry.first;) {
            const UiElement& e = elements_[static_cast<std::size_t>(i)];
            // Enabled states are tested again because they may have changed since build(). An
            // element that is no raycast target lets the pointer through to what lies below.
            const bool target = (e.image && e.image->raycastTarget && e.image->enabled()) ||
                                (e.text && e.text->raycastTarget && e.text->enabled());
            if (target && e.rect.contains(point) && (!e.clipped || e.clip.contains(point)) &&
                e.object->activeInHierarchy()) {
                return i;
            }
        }
    }
    return -1;
}

Selectable* UiLayout::handlerFor(std::int32_t element) const {
    // A disabled Selectable is passed over, and the press goes to the next one above it. The climb
    // ends at the canvas root, whose parent is -1.
    for (std::int32_t i = element; i >= 0; i = elements_[static_cast<std::size_t>(i)].parent) {
        Selectable* s = elements_[static_cast<std::size_t>(i)].selectable;
        if (s && s->isActiveAndEnabled()) {
            return s;
        }
    }
    return nullptr;
}

} // namespace engine
