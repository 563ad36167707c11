/*
 * Hands new pointers to on-screen buttons and joysticks, steps them once per update and answers
 * the game's queries by name. Controls add and remove themselves as they are enabled and disabled,
 * and are held through handles that turn null when they are destroyed. Each update first sends
 * releases left over from removed sticks, then assigns pointers, then steps buttons and finally
 * sticks, telling listeners about each stick's motion. Queries read the state that the last update
 * left.
 */
#include "engine/ui/virtual_controls.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

#include <algorithm>

namespace engine {

namespace {
// Adding twice is harmless, which lets attach sweep the world without knowing what has registered
// already.
template <class T> void addOnce(std::vector<Handle<T>>& list, T& item) {
    for (const auto& h : list) {
        if (h.get() == &item) {
            return;
        }
    }
    list.push_back(item.template handle<T>());
}

template <class T> void removeItem(std::vector<Handle<T>>& list, const T& item) {
    // Also clears out entries whose control has been destroyed.
    std::erase_if(list, [&](const Handle<T>& h) { return h.get() == &item || !h.get(); });
}
} // namespace

void VirtualControls::attach(World& world) {
    world_ = &world;
    world.services().provide<VirtualControls>(this);
    world.addSystem(this);
    // Controls enabled before this system existed found no service to register with, so they are
    // collected here.
    for (VirtualJoystick* s : world.findObjectsOfType<VirtualJoystick>()) {
        if (s->isActiveAndEnabled()) {
            add(*s);
        }
    }
    for (VirtualButton* b : world.findObjectsOfType<VirtualButton>()) {
        if (b->isActiveAndEnabled()) {
            add(*b);
        }
    }
}

// Leaves the world's systems and services, which would otherwise keep a pointer to a destroyed
// object.
VirtualControls::~VirtualControls() {
    if (world_ != nullptr) {
        detach(*world_);
    }
}

void VirtualControls::sceneLoaded(World& /*world*/) {
    // Releases still queued from removed sticks are dropped here and do not reach listeners after
    // the load.
    pendingReleases_.clear();
}

void VirtualControls::detach(World& world) {
    // Another instance may have taken over the service since; only its own entry is removed.
    if (world.services().get<VirtualControls>() == this) {
        world.services().remove<VirtualControls>();
    }
    world.removeSystem(this);
    joysticks_.clear();
    buttons_.clear();
    pendingReleases_.clear();
    world_ = nullptr;
}

void VirtualControls::add(VirtualJoystick& joystick) {
    // Known names stay after a control is removed, so asking for a hidden stick's axis returns 0
    // without a warning.
    knownAxes_.insert(joystick.xAxis.name);
    knownAxes_.insert(joystick.yAxis.name);
    addOnce(joysticks_, joystick);
}

void VirtualControls::remove(VirtualJoystick& joystick) {
    if (joystick.moving_) {
        // The stick may be gone by the next update, so only its name is queued; the release is
        // sent then with a null stick.
        pendingReleases_.push_back(joystick.controlName());
    }
    joystick.moving_ = false;
    joystick.knob_ = joystick.axes_ = Vec2(0.0f);
    joystick.pointer_ = -1;
    removeItem(joysticks_, joystick);
}

void VirtualControls::add(VirtualButton& button) {
    knownButtons_.insert(button.controlName());
    addOnce(buttons_, button);
}

void VirtualControls::remove(VirtualButton& button) {
    removeItem(buttons_, button);
}

void VirtualControls::update(float dt) {
    if (world_ == nullptr) {
        return;
    }
    Input* input = world_->services().get<Input>();
    if (input == nullptr) {
        return;
    }
    // Controls may go away while listeners run; work on the list as it stands.
    std::erase_if(joysticks_, [](const auto& h) { return !h.get(); });
    std::erase_if(buttons_, [](const auto& h) { return !h.get(); });

    // The queue is swapped out first: a listener that removes another moving stick adds to the
    // fresh list, which is sent in the next update.
    for (const std::string& name : std::exchange(pendingReleases_, {})) {
        released_.emit(JoystickMotion{name, 0.0f, 0.0f, nullptr});
    }
    takePointers(*input);

    for (const auto& h : buttons_) {
        VirtualButton* b = h.get();
        if (b == nullptr) {
            continue;
        }
        if (b->live()) {
            b->step(*input);
        } else {
            // A button that is not live lets go without an up frame.
            b->reset();
        }
    }

    const Time& time = world_->time();
    // A long frame is capped before scaling: dt 0.5 with a maximum of 0.1 and a time scale of 2
    // gives 0.2. Negative dt counts as 0.
    const float scaledDt = std::min(std::max(dt, 0.0f), time.maximumDeltaTime) * time.timeScale;
    // Iterates a copy, since listeners called from notify may enable or disable sticks and so
    // change the list.
    const std::vector<Handle<VirtualJoystick>> sticks = joysticks_;
    for (const auto& h : sticks) {
        VirtualJoystick* s = h.get();
        if (s == nullptr) {
            continue;
        }
        if (s->live()) {
            s->step(*input, scaledDt);
        } else {
            // A stick that is not live snaps to the centre, and notify below then sends its
            // release if it was moving.
            s->pointer_ = -1;
            s->knob_ = s->axes_ = Vec2(0.0f);
        }
        notify(*s);
    }
}

void VirtualControls::takePointers(Input& input) {
    const Vec2 screen = input.screenSize();
    UiSystem* ui = UiSystem::of(*world_);
    for (const Pointer& p : input.pointers()) {
        if (!p.began || p.claimed) {
            continue;
        }
        // A UI control (a pause button inside a stick's wide area) keeps its press.
        if (ui && ui->hitTest(ui->toScreen(p.startPosition)).selectable) {
            continue;
        }
        // Buttons sit above sticks; among each kind the last placed is on top.
        VirtualControl* taker = nullptr;
        for (auto it = buttons_.rbegin(); it != buttons_.rend() && !taker; ++it) {
            VirtualButton* b = it->get();
            // A control holds one pointer at a time, so a second finger on a held button falls
            // through to whatever free control lies under it.
            if (b && b->live() && b->pointer_ < 0 && b->hits(p.startPosition, screen)) {
                taker = b;
            }
        }
        for (auto it = joysticks_.rbegin(); it != joysticks_.rend() && !taker; ++it) {
            VirtualJoystick* s = it->get();
            if (s && s->live() && s->pointer_ < 0 && s->hits(p.startPosition, screen)) {
                taker = s;
            }
        }
        if (taker) {
            taker->pointer_ = p.id;
            // Claiming keeps the press from also going to a UI Selectable when UiSystem handles
            // pointers.
            input.claimPointer(p.id);
        }
    }
}

void VirtualControls::notify(VirtualJoystick& stick) {
    const bool off = stick.axes_.x != 0.0f || stick.axes_.y != 0.0f;
    const bool was = stick.moving_;
    // Set before listeners run. If one disables the stick during a move, remove still sees it
    // moving and queues a release; during a release it sees it at rest and queues none.
    stick.moving_ = off;
    if (off) {
        // Sent in every update while the stick is off centre, even if it has not changed; the
        // release is sent once.
        moved_.emit(JoystickMotion{stick.controlName(), stick.axes_.x, stick.axes_.y, &stick});
    } else if (was) {
        released_.emit(JoystickMotion{stick.controlName(), 0.0f, 0.0f, &stick});
    }
}

template <class Pred> bool VirtualControls::anyButton(std::string_view name, Pred pred) const {
    bool found = false;
    for (const auto& h : buttons_) {
        const VirtualButton* b = h.get();
        if (b && b->controlName() == name) {
            // A button that exists but is not live counts as found: the answer is false, without a
            // warning. Several buttons may share a name, and one match is enough.
            found = true;
            if (b->live() && pred(*b)) {
                return true;
            }
        }
    }
    if (!found && !knownButtons_.contains(name)) {
        unknown("button", name);
    }
    return false;
}

bool VirtualControls::button(std::string_view name) const {
    return anyButton(name, [](const VirtualButton& b) { return b.held(); });
}

bool VirtualControls::buttonDown(std::string_view name) const {
    return anyButton(name, [](const VirtualButton& b) { return b.down(); });
}

bool VirtualControls::buttonUp(std::string_view name) const {
    return anyButton(name, [](const VirtualButton& b) { return b.up(); });
}

float VirtualControls::axis(std::string_view name) const {
    float best = 0.0f;
    bool found = false;
    for (const auto& h : joysticks_) {
        const VirtualJoystick* s = h.get();
        if (s == nullptr || !s->live()) {
            continue;
        }
        for (const auto& [axis, value] :
             {std::pair{&s->xAxis, s->axes_.x}, std::pair{&s->yAxis, s->axes_.y}}) {
            if (axis->name == name) {
                found = true;
                // Among sticks sharing an axis the largest deflection wins with its sign kept:
                // -0.8 beats 0.5. On a tie the first registered stays.
                if (std::abs(value) > std::abs(best)) {
                    best = value;
                }
            }
        }
    }
    if (!found && !knownAxes_.contains(name)) {
        unknown("axis", name);
    }
    return best;
}

// The first registered live stick of that name wins; unlike axis, a miss logs nothing.
VirtualJoystick* VirtualControls::joystick(std::string_view name) const {
    for (const auto& h : joysticks_) {
        VirtualJoystick* s = h.get();
        if (s && s->live() && s->controlName() == name) {
            return s;
        }
    }
    return nullptr;
}

VirtualButton* VirtualControls::findButton(std::string_view name) const {
    for (const auto& h : buttons_) {
        VirtualButton* b = h.get();
        if (b && b->live() && b->controlName() == name) {
            return b;
        }
    }
    return nullptr;
}

void VirtualControls::unknown(std::string_view kind, std::string_view name) const {
    std::string key = std::string(kind) + ":" + std::string(name);
    // Queries tend to run every frame, so each kind and name is logged once; the kind in the key
    // keeps a button and an axis of the same name apart.
    if (warned_.insert(key).second) {
        log("No on-screen " + std::string(kind) + " named '" + std::string(name) + "'");
    }
}

} // namespace engine
