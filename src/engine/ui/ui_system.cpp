/*
 * Keeps the shown canvases laid out, sends pointer presses to their Selectables and paints them.
 * After each update the layout is rebuilt and every input pointer is matched with its entry in the
 * pointer map, which remembers what it pressed from one frame to the next. The drawing pass then
 * rebuilds the layout, paints it, runs the onGui hooks and drops it. Hit tests and rect queries
 * share that cached layout and build it on demand. Its elements are raw pointers to objects, so it
 * is cleared at frame end and on scene unload, while presses are held through handles.
 */
#include "engine/ui/ui_system.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/ui/gui.h"
#include "engine/ui/widgets.h"

#include <algorithm>

namespace engine {

UiSystem::UiSystem() = default;
UiSystem::~UiSystem() = default;

void UiSystem::attach(World& world) {
    world_ = &world;
    // Both services are looked up once, here; one provided later is not seen until the next
    // attach.
    input_ = world.services().get<Input>();
    render_ = world.services().get<RenderSystem>();
    painter_.setTextures(render_ && render_->renderer() ? &render_->textures() : nullptr);
    world.addSystem(this);
    world.services().provide<UiSystem>(this);
}

void UiSystem::detach(World& world) {
    world.removeSystem(this);
    world.services().remove<UiSystem>();
    layout_.clear();
    built_ = false;
    pointers_.clear();
    painter_.setTextures(nullptr);
    world_ = nullptr;
    input_ = nullptr;
    render_ = nullptr;
}

UiSystem* UiSystem::of(const World& world) {
    return world.services().get<UiSystem>();
}

// A render system without a renderer is still asked for its size; the fallback counts only when
// there is no render system at all.
Vec2 UiSystem::screenSize() const {
    return render_ ? Vec2(render_->screenSize()) : fallbackScreen_;
}

Vec2 UiSystem::toScreen(const Vec2& windowPosition) const {
    if (!input_) {
        return windowPosition;
    }
    const Vec2 window = input_->screenSize();
    const Vec2 screen = screenSize();
    // A window with a zero side would divide by zero below, so the position passes through
    // unscaled.
    if (window.x <= 0.0f || window.y <= 0.0f || window == screen) {
        return windowPosition;
    }
    // With a 1280 x 720 window on a 2560 x 1440 drawable, (100, 50) becomes (200, 100).
    return windowPosition * (screen / window);
}

// Before attach there is no world to lay out: the layout is returned as it stands and built_ stays
// false, so the next call tries again.
const UiLayout& UiSystem::relayout() {
    if (world_) {
        layout_.build(*world_, screenSize());
        built_ = true;
    }
    return layout_;
}

const UiLayout& UiSystem::layout() {
    return built_ ? layout_ : relayout();
}

// The rect is copied out, so the result outlives the layout it came from.
std::optional<Rect> UiSystem::screenRect(const GameObject& object) {
    const UiLayout& l = layout();
    const std::int32_t i = l.find(object);
    if (i < 0) {
        return std::nullopt;
    }
    return l.elements()[static_cast<std::size_t>(i)].rect;
}

UiHit UiSystem::hitTest(const Vec2& screenPoint) {
    const UiLayout& l = layout();
    const std::int32_t i = l.hitTest(screenPoint);
    if (i < 0) {
        return {};
    }
    // The object can be set while the selectable is null, as over a plain panel: the point is on
    // UI, but a press there goes to nobody.
    return UiHit{l.elements()[static_cast<std::size_t>(i)].object, l.handlerFor(i)};
}

bool UiSystem::isPointerOverUi(int pointerId) {
    // For a tracked pointer the answer was fixed when it went down, so a finger that slides off
    // the UI still belongs to it.
    if (auto it = pointers_.find(pointerId); it != pointers_.end()) {
        return it->second.onUi;
    }
    // Not seen yet this press (asked before the UI's turn in the frame): judge where it began.
    const Pointer* p = input_ ? input_->pointer(pointerId) : nullptr;
    return p && static_cast<bool>(hitTest(toScreen(p->startPosition)));
}

bool UiSystem::anyPointerOverUi() {
    if (!input_) {
        return false;
    }
    for (const Pointer& p : input_->pointers()) {
        if (p.active() && isPointerOverUi(p.id)) {
            return true;
        }
    }
    return false;
}

// Gives the point as a fraction of the element's rect with +Y up, not clamped, so points outside
// fall below 0 or above 1. For a rect at (100, 200) sized 200 x 50, the point (150, 210) gives x =
// 0.25 and y = 1 - 0.2 = 0.8. An element missing from the layout yields zero with laidOut false.
Vec2 UiSystem::localPoint(const Selectable& s, const Vec2& point, bool& laidOut) {
    const UiLayout& l = layout();
    const std::int32_t i = l.find(s.gameObject());
    laidOut = i >= 0;
    if (!laidOut) {
        return Vec2(0.0f);
    }
    const Rect& r = l.elements()[static_cast<std::size_t>(i)].rect;
    const float x = r.width > 0.0f ? (point.x - r.x) / r.width : 0.0f;
    const float y = r.height > 0.0f ? (point.y - r.y) / r.height : 0.0f;
    return Vec2(x, 1.0f - y);
}

float UiSystem::dragThreshold() const {
    const Vec2 screen = screenSize();
    // One percent of the shorter side, but at least 8 pixels: 1920 x 1080 gives 10.8, while 1280 x
    // 720 would give 7.2 and so gets 8.
    return std::max(8.0f, 0.01f * std::min(screen.x, screen.y));
}

Selectable* UiSystem::handOffToScrollView(const Pointer& p, PointerState& state, Selectable& from) {
    const UiLayout& l = layout();
    std::int32_t i = l.find(from.gameObject());
    Selectable* view = nullptr;
    // The walk starts at the parent, so the pressed element itself is no candidate, and stops at
    // the first enabled, interactable ancestor that handles drags.
    for (i = i >= 0 ? l.elements()[static_cast<std::size_t>(i)].parent : -1; i >= 0 && !view;
         i = l.elements()[static_cast<std::size_t>(i)].parent) {
        Selectable* s = l.elements()[static_cast<std::size_t>(i)].selectable;
        if (s && s->handlesDrag() && s->interactable && s->isActiveAndEnabled()) {
            view = s;
        }
    }
    // A view follows one pointer at a time. If another finger holds the nearest one, the press
    // stays where it is rather than going to a view further out.
    for (const auto& [id, other] : pointers_) {
        if (view && id != p.id && other.pressed.get() == view) {
            view = nullptr; // another finger is scrolling it
        }
    }
    if (!view) {
        return &from;
    }
    // The press was the start of a drag: the button lets go without a click.
    from.pressed_ = false;
    const Vec2 last = state.lastLocal;
    // The old holder is let go before the view is pressed, so the pointer never holds two elements
    // at once.
    world_->guarded([&] { from.pointerUp(last, false); });
    bool laidOut = false;
    // The view is pressed where the finger landed, not where it crossed the drag threshold.
    const Vec2 start = localPoint(*view, toScreen(p.startPosition), laidOut);
    state.pressed = view->handle<Selectable>();
    state.lastLocal = start;
    view->pressed_ = true;
    world_->guarded([&] { view->pointerDown(start); });
    return view;
}

void UiSystem::processPointers() {
    if (!input_) {
        return;
    }
    const std::vector<Pointer>& pointers = input_->pointers();
    if (pointers.empty() && pointers_.empty()) {
        return;
    }
    // Elements may have moved since the last layout, and the presses below must be judged against
    // where they are now.
    relayout();
    // Pointers the input no longer has (ended last frame, or input reset) let go.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (!input_->pointer(it->first)) {
            // The handle gives null once the Selectable is destroyed; then only the entry is
            // dropped.
            if (Selectable* s = it->second.pressed.get()) {
                s->pressed_ = false;
                if (s->isActiveAndEnabled()) {
                    s->pointerUp(it->second.lastLocal, false);
                }
            }
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
    // A copy: a click may load a scene or change the input.
    const std::vector<Pointer> snapshot = pointers;
    for (const Pointer& p : snapshot) {
        if (p.began) {
            PointerState state;
            const Vec2 at = toScreen(p.startPosition);
            const UiHit hit = hitTest(at);
            state.onUi = static_cast<bool>(hit);
            Selectable* s = hit.selectable;
            bool taken = false;
            // One Selectable answers to one pointer. A second finger on a held button still counts
            // as on UI but presses nothing, so lifting it cannot click.
            for (const auto& [id, other] : pointers_) {
                taken = taken || (id != p.id && other.pressed.get() == s);
            }
            // A pointer an on-screen control has taken is that control's, not a button's.
            if (s && s->interactable && !taken && !p.claimed) {
                bool laidOut = false;
                // Kept as a handle because the element may be destroyed while the finger is still
                // down.
                state.pressed = s->handle<Selectable>();
                state.lastLocal = localPoint(*s, at, laidOut);
                s->pressed_ = true;
                world_->guarded([&] { s->pointerDown(state.lastLocal); });
            }
            // Stored even when nothing took the press, since onUi must answer isPointerOverUi
            // until the pointer is released.
            pointers_[p.id] = state;
        }
        auto it = pointers_.find(p.id);
        if (it == pointers_.end()) {
            continue; // went down before the UI was attached
        }
        PointerState& state = it->second;
        Selectable* s = state.pressed.get();
        // Either nothing was pressed or the pressed element is gone; the entry stays only while
        // the pointer is down.
        if (!s) {
            if (!p.active()) {
                pointers_.erase(it);
            }
            continue;
        }
        const Vec2 at = toScreen(p.position);
        // Only elements that do not handle drags themselves give up the press, and not in the
        // frame it began. A slider inside a scroll view therefore keeps its pointer if it handles
        // drags.
        if (p.active() && !p.began && !s->handlesDrag() &&
            glm::distance(at, toScreen(p.startPosition)) > dragThreshold()) {
            s = handOffToScrollView(p, state, *s);
        }
        bool laidOut = false;
        const Vec2 local = localPoint(*s, at, laidOut);
        // If the element has dropped out of the layout, the last good point is kept for pointerUp.
        if (laidOut) {
            state.lastLocal = local;
        }
        // The hit test must lead back to the same Selectable, so an element covering it counts as
        // outside even though the point is within its rect.
        const bool inside = laidOut && hitTest(at).selectable == s;
        if (p.active()) {
            // Sliding off clears the pressed state and sliding back restores it; the pointer stays
            // bound to the element throughout.
            s->pressed_ = inside;
            // Being inside is not required: a drag goes on after the finger leaves the element's
            // rect.
            if (laidOut && !p.began && p.phase == PointerPhase::Moved) {
                world_->guarded([&] { s->pointerDrag(local); });
            }
            continue;
        }
        // Released (or cancelled): a click when it ends on the element it went down on.
        const bool click = inside && p.phase == PointerPhase::Ended;
        // Copied because state refers to the entry erased next. The entry goes before pointerUp
        // runs, since a click handler may change the pointer map, for example by detaching this
        // system.
        const Vec2 last = state.lastLocal;
        pointers_.erase(it);
        s->pressed_ = false;
        if (s->isActiveAndEnabled()) {
            world_->guarded([&] { s->pointerUp(last, click); });
        }
    }
}

void UiSystem::afterUpdate(World& /*world*/, float /*dt*/) {
    processPointers();
}

bool UiSystem::drawsToScreen() const {
    return render_ && render_->renderer();
}

void UiSystem::endFrame(World& /*world*/) {
    // Removals of this frame are done; nothing laid out may be used after them.
    layout_.clear();
    built_ = false;
}

// The elements point at objects of the scene that is going away. The pointer map can stay, as its
// handles turn null with their objects.
void UiSystem::sceneUnloading(World& /*world*/) {
    layout_.clear();
    built_ = false;
}

// Paints in layout order, so later elements cover earlier ones; within one element the picture
// comes first, then shadow, text and outline. At most one clip is open at a time: elements clipped
// to A, A, nothing, B give push A, pop, push B and a final pop.
void UiSystem::draw(Overlay& overlay) {
    const UiLayout& l = layout();
    bool clipping = false;
    Rect clip;
    for (const UiElement& e : l.elements()) {
        // Runs of elements inside the same scroll view share one clip.
        if (clipping && (!e.clipped || !(e.clip == clip))) {
            overlay.popClip();
            clipping = false;
        }
        if (e.clipped && !clipping) {
            overlay.pushClip(e.clip);
            clip = e.clip;
            clipping = true;
        }
        if (Image* image = e.image) {
            Vec4 colour = image->colour;
            // A disabled Selectable adds no tint, so the image keeps its own colour.
            if (e.selectable && e.selectable->isActiveAndEnabled()) {
                colour *= e.selectable->tint();
            }
            painter_.picture(overlay, e.rect, colour, image->sprite, image->fillMethod,
                             image->fillAmount, image->fillOrigin, image->fillClockwise);
        }
        if (const Text* text = e.text) {
            if (text->shadow.a > 0.0f) {
                // A twentieth of the drawn font size, at least one pixel: size 40 at scale 1 drops
                // the shadow by 2 pixels.
                const float drop = std::max(1.0f, 0.05f * text->fontSize * e.scale.y);
                Rect behind = e.rect;
                behind.x += drop;
                behind.y += drop;
                Vec4 shade = text->shadow;
                // The shadow fades with its text: alpha 0.5 under text of alpha 0.5 is drawn at
                // 0.25.
                shade.a *= text->colour.a;
                painter_.text(overlay, behind, text->text,
                              static_cast<float>(text->fontSize) * e.scale.y, shade,
                              text->alignment, text->bold, text->wrap, text->lineSpacing);
            }
            painter_.text(overlay, e.rect, text->text,
                          static_cast<float>(text->fontSize) * e.scale.y, text->colour,
                          text->alignment, text->bold, text->wrap, text->lineSpacing);
        }
        if (const Outline* outline = e.outline) {
            painter_.frame(overlay, e.rect, e.scale * outline->distance, outline->colour);
        }
    }
    // Closes the clip of the last run, or the onGui drawing that follows would be cut to it.
    if (clipping) {
        overlay.popClip();
    }
}

void UiSystem::drawGui(World& world) {
    // Laid out afresh: lateUpdate (sliders moving their handles, game code) came since.
    relayout();
    if (drawsToScreen()) {
        draw(render_->overlay());
    }
    GuiContext context;
    // Headless, buttons still answer but nothing is drawn.
    context.overlay = drawsToScreen() ? &render_->overlay() : nullptr;
    context.painter = &painter_;
    context.screen = screenSize();
    if (input_) {
        context.mouse = this->toScreen(input_->mousePosition());
        // Taken by value, so the conversion to screen pixels leaves the input's own pointers
        // untouched.
        for (Pointer p : input_->pointers()) {
            p.position = this->toScreen(p.position);
            p.startPosition = this->toScreen(p.startPosition);
            context.pointers.push_back(p);
        }
    }
    {
        // The scope covers just the onGui hooks and ends while the context it was given still
        // exists.
        GuiScope scope(context);
        world.drawGui();
    }
    // Nothing laid out is kept between frames; the next use lays out again.
    layout_.clear();
    built_ = false;
}

} // namespace engine
