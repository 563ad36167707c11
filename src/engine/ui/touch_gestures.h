#pragma once

// Gameplay touches: fingers on the screen (the mouse is finger 0 while its left button is
// down) that did not start on an on-screen control or on a UI element that takes pointers.
//
//   auto* touches = world.services().get<engine::TouchGestures>();
//   Connection c = touches->onTouchStart([](const TouchEvent& t) { t.finger, t.pickedObject });
//   touches->onTouchDown(...)   every later frame the finger stays down
//   touches->onTouchUp(...)     the frame it lifts (or is cancelled)
//   touches->touchCount()       fingers down now, those on controls included
//   Keep the Connection while listening; reset it in onDisable. `pickedObject` is what a
//   physics ray from the main camera through the finger hits first (triggers included), or
//   nullptr; it is valid during the call only. Notifications arrive before the frame's update.
//
//   update() runs once a frame in the controls phase, after VirtualControls::update has claimed
//   the pointers that landed on controls.

#include "engine/core/layer_mask.h"
#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/ui/virtual_signal.h"

#include <cstdint>
#include <vector>

namespace engine {

class GameObject;
class World;

struct TouchEvent {
    int finger = 0;
    Vec2 position{0.0f}; // window pixels, origin top-left
    Vec2 startPosition{0.0f};
    GameObject* pickedObject = nullptr;
};

class TouchGestures : public System {
public:
    using Listener = Signal<TouchEvent>::Listener;

    TouchGestures() = default;
    TouchGestures(const TouchGestures&) = delete;
    TouchGestures& operator=(const TouchGestures&) = delete;
    ~TouchGestures() override;

    void attach(World& world);
    void detach(World& world);
    void update();
    SystemPlace place() const override { return SystemPlace::Touches; }
    void updateControls(World& /*world*/, float /*dt*/) override { update(); }

    [[nodiscard]] Connection onTouchStart(Listener l) { return start_.connect(std::move(l)); }
    [[nodiscard]] Connection onTouchDown(Listener l) { return down_.connect(std::move(l)); }
    [[nodiscard]] Connection onTouchUp(Listener l) { return up_.connect(std::move(l)); }

    int touchCount() const;
    // Fingers being followed as gameplay touches.
    const std::vector<int>& fingers() const { return fingers_; }

    // The first object a ray from the main camera through `point` (window pixels) hits, or
    // nullptr without a camera, physics or hit.
    GameObject* pick(const Vec2& point) const;
    std::uint32_t pickLayers = kAllLayers;

private:
    void send(Signal<TouchEvent>& signal, int finger, const Vec2& position, const Vec2& start);

    World* world_ = nullptr;
    std::vector<int> fingers_;
    Signal<TouchEvent> start_, down_, up_;
};

} // namespace engine
