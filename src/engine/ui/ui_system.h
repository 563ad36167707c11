#pragma once

#include "engine/core/handle.h"
#include "engine/core/system.h"
#include "engine/input/pointer.h"
#include "engine/render/overlay.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_painter.h"

#include <map>
#include <optional>

namespace engine {

class Input;
class RenderSystem;
class Selectable;
class World;

// What a point of the screen lands on: the top-most element that takes pointers, and the
// Selectable (on it or above it) that a press there goes to, if any.
struct UiHit {
    GameObject* object = nullptr;
    Selectable* selectable = nullptr;
    explicit operator bool() const { return object != nullptr; }
};

// Lays out, draws and feeds pointers to every shown Canvas. Each frame:
//  - after update: presses, drags and releases of the input's pointers (mouse and fingers) go to
//    the Selectable under them; a press and release on the same Button clicks it (its wired
//    operations run then). Non-interactable ones take the pointer but do nothing, and so do
//    pointers already claimed by an on-screen control.
//  - drawing pass (drawGui, in the frame's draw phase, when the runtime draws): layout for the
//    current screen size, the canvases into the render system's overlay, then the behaviours'
//    onGui on top. Headless runs lay out and hit-test the same way (on demand) and draw nothing.
// The layout is built when first needed in a frame and dropped at the end of it.
// Screen positions are drawable pixels, origin top-left, +Y down. Reached as
// world.services().get<UiSystem>() or UiSystem::of(world).
class UiSystem : public System {
public:
    SystemPlace place() const override { return SystemPlace::Ui; }
    UiSystem();
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Adds itself to the world's systems and services, and uses its Input and RenderSystem
    // services (either may be missing). Attach after the render system.
    void attach(World& world);
    void detach(World& world);
    static UiSystem* of(const World& world);

    void afterUpdate(World& world, float dt) override;
    void endFrame(World& world) override;
    void sceneUnloading(World& world) override;

    // The render system's drawable size, else the given size (1280 x 720 until set).
    Vec2 screenSize() const;
    void setScreenSize(const Vec2& size) { fallbackScreen_ = size; }

    // The layout of this frame, built on first use after the previous frame ended.
    const UiLayout& layout();
    // Rebuilds it now (after moving elements in the middle of a frame).
    const UiLayout& relayout();
    // Where a shown element is on screen, in pixels; nothing when it is not laid out.
    std::optional<Rect> screenRect(const GameObject& object);

    UiHit hitTest(const Vec2& screenPoint);
    bool isOverUi(const Vec2& screenPoint) { return static_cast<bool>(hitTest(screenPoint)); }
    // The pointer (input pointer id; the mouse is 0) went down on UI and so belongs to it until
    // released; gameplay ignores such touches. False for pointers that do not exist.
    bool isPointerOverUi(int pointerId);
    // Any pointer down now that belongs to the UI.
    bool anyPointerOverUi();
    // A pointer position in screen pixels (the input's window pixels scaled to the drawable).
    Vec2 toScreen(const Vec2& windowPosition) const;

    // Draws the current layout into `overlay` (the canvas pass).
    void draw(Overlay& overlay);
    // The drawing pass: canvases, then the world's onGui hooks with Gui drawing into the render
    // system's overlay. Without a renderer nothing is drawn but Gui buttons still see pointers.
    void drawGui(World& world);
    UiPainter& painter() { return painter_; }

private:
    struct PointerState {
        Handle<Selectable> pressed;
        Vec2 lastLocal{0.0f};
        bool onUi = false;
    };
    void processPointers();
    float dragThreshold() const; // pixels a press moves before it is a drag
    // A press on a button that turns into a drag goes to the scroll view around it, if any;
    // returns what now holds the pointer.
    Selectable* handOffToScrollView(const Pointer& p, PointerState& state, Selectable& from);
    Vec2 localPoint(const Selectable& s, const Vec2& screenPoint, bool& laidOut);
    bool drawsToScreen() const;

    World* world_ = nullptr;
    Input* input_ = nullptr;
    RenderSystem* render_ = nullptr;
    UiLayout layout_;
    bool built_ = false;
    Vec2 fallbackScreen_{1280.0f, 720.0f};
    // Ordered: letting go of pointers runs buttons' handlers, and a replay needs them in the same
    // order every run, which a hash table does not promise.
    std::map<int, PointerState> pointers_;
    UiPainter painter_;
};

} // namespace engine
