/*
 * Scrolls a content rectangle inside a view by changing the content's anchoredPosition, and keeps
 * up to two scroll bars in step with it. Measurements go through geometry(), which takes the
 * view's size from the last UI layout but the content's place from its current anchors, so a move
 * made since that layout counts at once. During a drag the pointer leads and the bars are written;
 * otherwise lateUpdate() reads the bars and moves the content to them.
 */
#include "engine/ui/scroll_rect.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool ScrollRect::geometry(Geometry& g) const {
    const RectTransform* rt = content.get();
    UiSystem* ui = UiSystem::of(world());
    if (!rt || !ui) {
        return false;
    }
    const UiLayout& layout = ui->layout();
    const std::int32_t i = layout.find(gameObject());
    if (i < 0) {
        return false;
    }
    const UiElement& e = layout.elements()[static_cast<std::size_t>(i)];
    // Pixels divided by pixels per layout unit: 400 px at scale 2 is a view of 200 units. The
    // lower bound keeps a view scaled to zero from dividing by zero.
    g.view = Vec2(e.rect.width, e.rect.height) / glm::max(e.scale, Vec2(1e-6f));
    anchoredRect(*rt, Vec2(0.0f), g.view, g.contentMin, g.contentMax);
    return true;
}

Vec2 ScrollRect::normalizedPosition() const {
    Geometry g;
    if (!geometry(g)) {
        return Vec2(0.0f);
    }
    const Vec2 range = g.range();
    Vec2 out{0.0f};
    for (int a = 0; a < 2; ++a) {
        if (range[a] > 0.0f) {
            // contentMin runs from 0 at the left or bottom end to -range at the other: content of
            // 300 in a view of 100 has range 200, so contentMin -50 gives 0.25.
            out[a] = std::clamp(-g.contentMin[a] / range[a], 0.0f, 1.0f);
        }
    }
    return out;
}

void ScrollRect::moveAxis(int axis, float t, const Geometry& g) {
    RectTransform* rt = content.get();
    const float range = g.range()[axis];
    if (!rt || range <= 0.0f) {
        return;
    }
    const float wantMin = -std::clamp(t, 0.0f, 1.0f) * range;
    // contentMin moves one for one with anchoredPosition, so adding the difference works for any
    // anchors and pivot. g must be measured after the last move on this axis, or that move is
    // counted twice.
    rt->anchoredPosition[axis] += wantMin - g.contentMin[axis];
}

void ScrollRect::setNormalizedPosition(const Vec2& position) {
    Geometry g;
    if (geometry(g)) {
        moveAxis(0, position.x, g);
        moveAxis(1, position.y, g);
        showOnScrollbars();
    }
}

void ScrollRect::setHorizontalPosition(float t) {
    setNormalizedPosition({t, normalizedPosition().y});
}

void ScrollRect::setVerticalPosition(float t) {
    setNormalizedPosition({normalizedPosition().x, t});
}

void ScrollRect::showOnScrollbars() {
    Geometry g;
    if (!geometry(g)) {
        return;
    }
    const Vec2 range = g.range();
    Scrollbar* bars[2] = {horizontalScrollbar.get(), verticalScrollbar.get()};
    for (int a = 0; a < 2; ++a) {
        if (Scrollbar* bar = bars[a]) {
            bar->handleSize = g.shownShare(a);
            bar->setValue(range[a] > 0.0f ? std::clamp(-g.contentMin[a] / range[a], 0.0f, 1.0f)
                                          : 0.0f);
        }
    }
}

void ScrollRect::pointerDown(const Vec2& local) {
    const RectTransform* rt = content.get();
    if (!rt || !interactable) {
        return;
    }
    dragging_ = true;
    pressLocal_ = local;
    // Drags are worked out from the position at the press, not from the previous event, so being
    // held at an end builds up no offset.
    pressPosition_ = rt->anchoredPosition;
}

void ScrollRect::pointerDrag(const Vec2& local) {
    RectTransform* rt = content.get();
    Geometry g;
    if (!dragging_ || !rt || !geometry(g)) {
        return;
    }
    // The content follows the pointer, held within the ends of its travel.
    const Vec2 delta = (local - pressLocal_) * g.view;
    const Vec2 range = g.range();
    const bool axes[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) {
            continue;
        }
        const float wanted = pressPosition_[a] + delta[a];
        const float minAt = g.contentMin[a] + (wanted - rt->anchoredPosition[a]);
        // minAt is where contentMin would land. With range 200, contentMin -50, position 0 and
        // wanted 80 it is 30; the clamp gives 0 and the position ends at 50.
        const float clamped = std::clamp(minAt, -range[a], 0.0f);
        rt->anchoredPosition[a] = wanted + (clamped - minAt);
    }
    showOnScrollbars();
}

void ScrollRect::pointerUp(const Vec2& /*local*/, bool /*inside*/) {
    dragging_ = false;
}

void ScrollRect::lateUpdate() {
    if (dragging_) {
        return;
    }
    // Scroll bars moved by a drag on them or by code carry the content along.
    Geometry g;
    if (!geometry(g)) {
        return;
    }
    const Vec2 now = normalizedPosition();
    Scrollbar* bars[2] = {horizontalScrollbar.get(), verticalScrollbar.get()};
    const bool axes[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!bars[a]) {
            continue;
        }
        // The tolerance keeps rounding differences between bar and content from nudging the
        // content every frame.
        if (axes[a] && std::abs(bars[a]->value - now[a]) > 1e-4f) {
            moveAxis(a, bars[a]->value, g);
        }
        bars[a]->handleSize = g.shownShare(a);
    }
}

PROWL_COMPONENT(ScrollRect) {
    t.field("interactable", &ScrollRect::interactable)
        .field("content", &ScrollRect::content)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
        .field("verticalScrollbar", &ScrollRect::verticalScrollbar)
        .field("clip", &ScrollRect::clip)
        .op("SetHorizontalPosition", &ScrollRect::setHorizontalPosition)
        .op("SetVerticalPosition", &ScrollRect::setVerticalPosition);
}

} // namespace engine
