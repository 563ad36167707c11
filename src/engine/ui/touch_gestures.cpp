/*
 * Turns the input's pointers into start, down and up notifications for touches that belong to the
 * game rather than the UI. update() decides once, when a pointer begins, whether to follow it, and
 * fingers_ carries that decision until the pointer ends. Each notification also carries the object
 * under the finger, found by pick(). It needs attach() first; without a world or an Input service
 * nothing is sent.
 */
#include "engine/ui/touch_gestures.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"

#include <algorithm>

namespace engine {

void TouchGestures::attach(World& world) {
    world_ = &world;
    world.services().provide<TouchGestures>(this);
    world.addSystem(this);
}

TouchGestures::~TouchGestures() {
    if (world_ != nullptr) {
        detach(*world_);
    }
}

void TouchGestures::detach(World& world) {
    // Another instance may have been provided since, and its registration must stay.
    if (world.services().get<TouchGestures>() == this) {
        world.services().remove<TouchGestures>();
    }
    world.removeSystem(this);
    fingers_.clear();
    // Cleared so that the destructor does not detach a second time.
    world_ = nullptr;
}

int TouchGestures::touchCount() const {
    const Input* input = world_ ? world_->services().get<Input>() : nullptr;
    return input ? input->touchCount() : 0;
}

void TouchGestures::update() {
    const Input* input = world_ ? world_->services().get<Input>() : nullptr;
    if (input == nullptr) {
        return;
    }
    // Listeners may feed input (tests do); follow the pointers as they were at the start.
    const std::vector<Pointer> pointers = input->pointers();
    UiSystem* ui = UiSystem::of(*world_);
    // Ids gone from the input are forgotten, so a later touch that reuses one counts as new.
    std::erase_if(fingers_, [&](int id) {
        return std::none_of(pointers.begin(), pointers.end(),
                            [id](const Pointer& p) { return p.id == id; });
    });
    for (const Pointer& p : pointers) {
        const bool followed = std::find(fingers_.begin(), fingers_.end(), p.id) != fingers_.end();
        if (p.began && !followed) {
            if (p.claimed || (ui && ui->isPointerOverUi(p.id))) {
                // As it never enters fingers_, it is also skipped on later frames, even after
                // sliding off the control.
                continue; // a control's or a UI element's, not the game's
            }
            fingers_.push_back(p.id);
            send(start_, p.id, p.position, p.startPosition);
        } else if (!followed) {
            continue;
        } else if (p.active()) {
            send(down_, p.id, p.position, p.startPosition);
            continue;
        }
        // Also reached by a pointer that began this frame: a tap already over gets its start and
        // its up in one update. The id is erased first, so up listeners no longer see it in
        // fingers().
        if (!p.active()) {
            std::erase(fingers_, p.id);
            send(up_, p.id, p.position, p.startPosition);
        }
    }
}

void TouchGestures::send(Signal<TouchEvent>& signal, int finger, const Vec2& position,
                         const Vec2& start) {
    if (signal.empty()) {
        return; // no ray for nobody
    }
    signal.emit(TouchEvent{finger, position, start, pick(position)});
}

GameObject* TouchGestures::pick(const Vec2& point) const {
    if (world_ == nullptr) {
        return nullptr;
    }
    const Input* input = world_->services().get<Input>();
    const PhysicsWorld* physics = world_->services().get<PhysicsWorld>();
    Camera* camera = Camera::main(*world_);
    if (input == nullptr || physics == nullptr || camera == nullptr) {
        return nullptr;
    }
    // Window pixels (top-left, +Y down) to the camera's screen pixels (bottom-left, +Y up).
    const Vec2 window = input->screenSize();
    const Vec2 drawable = Vec2(camera->screenSize());
    if (window.x <= 0.0f || window.y <= 0.0f) {
        return nullptr;
    }
    // With an 800x600 window and a 1600x1200 drawable s is 2, and the point (200, 150) becomes
    // (400, 900).
    const Vec2 s = drawable / window;
    const CameraRay ray = camera->screenPointToRay({point.x * s.x, (window.y - point.y) * s.y});
    const float reach = camera->far_ - camera->near_;
    const auto hit =
        physics->raycast(ray.origin, ray.direction, reach, pickLayers, TriggerQuery::Collide);
    if (!hit || hit->user == nullptr) {
        return nullptr;
    }
    // The cast is unchecked: whatever sets a body's user pointer must store a Collider there.
    return &static_cast<Collider*>(hit->user)->gameObject();
}

} // namespace engine
