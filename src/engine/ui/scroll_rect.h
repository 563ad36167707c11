#pragma once

#include "engine/ui/widgets.h"

namespace engine {

// A window onto content larger than itself (a list, a carousel). `content` is a child of the
// scroll view; dragging anywhere in the view (also starting on a button inside it) moves the
// content, and the scroll bars follow. Setting a scroll bar's value moves the content there.
// With `clip`, children are drawn and hit only inside the view. Give the view an Image (it may
// be fully transparent) so that its empty parts take pointers too.
class ScrollRect : public Selectable {
public:
    Handle<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;
    Handle<Scrollbar> horizontalScrollbar;
    Handle<Scrollbar> verticalScrollbar;
    bool clip = true;

    // 0..1 per axis: 0 shows the content's left (bottom) end, 1 its right (top) end. 0 on an
    // axis where the content is no larger than the view.
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(const Vec2& position);
    void setHorizontalPosition(float t);
    void setVerticalPosition(float t);

    void pointerDown(const Vec2& local) override;
    void pointerDrag(const Vec2& local) override;
    void pointerUp(const Vec2& local, bool inside) override;
    bool handlesDrag() const override { return true; }
    void lateUpdate() override;

private:
    struct Geometry {
        Vec2 view{0.0f};                         // layout units
        Vec2 contentMin{0.0f}, contentMax{0.0f}; // in the view, origin at its bottom-left
        Vec2 range() const { return glm::max(contentMax - contentMin - view, Vec2(0.0f)); }
        // How much of the content is in view along an axis: a scroll bar handle's length.
        float shownShare(int axis) const {
            const float size = contentMax[axis] - contentMin[axis];
            return size > view[axis] ? view[axis] / size : 1.0f;
        }
    };
    // False until the view has been laid out or without content.
    bool geometry(Geometry& g) const;
    void moveAxis(int axis, float t, const Geometry& g);
    void showOnScrollbars();

    bool dragging_ = false;
    Vec2 pressLocal_{0.0f};
    Vec2 pressPosition_{0.0f};
};

} // namespace engine
