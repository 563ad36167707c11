/*
 * Turns mouse and touch events into one list of pointers, pointers_, which the query methods read.
 * An event goes through note(), then its finger or button is matched to a small pointer id, and
 * pointerPress, pointerMoveTo or pointerEnd changes the entry. fingerIds_ holds the id of each
 * finger that is down, and mousePointer_ that of the mouse, or -1 while its left button is up.
 * Ending a pointer only changes its phase, so the entry stays readable and its id stays taken
 * while it is listed.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

// Mouse and touch state of Input: the mouse doubles as a finger while its left button is down.

bool Input::getMouseButton(int button) const {
    // The range test comes first, so an unknown button reads as not held instead of indexing past
    // the array.
    return button >= 0 && button < kMouseButtons && mouseHeld_[button];
}
bool Input::getMouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtons && mouseDown_[button];
}
bool Input::getMouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtons && mouseUp_[button];
}

// Ended entries still count as taken: with ids 0 and 2 listed, the result is 1 even if 0 has
// ended.
int Input::freePointerId() const {
    for (int id = 0;; ++id) {
        if (std::none_of(pointers_.begin(), pointers_.end(),
                         [&](const Pointer& p) { return p.id == id; })) {
            return id;
        }
    }
}

// Skips ended and cancelled pointers, which pointer() still returns, so a finished one can't be
// moved or ended again.
Pointer* Input::findPointer(int id) {
    for (Pointer& p : pointers_) {
        if (p.id == id && p.active()) {
            return &p;
        }
    }
    return nullptr;
}

const Pointer* Input::pointer(int id) const {
    for (const Pointer& p : pointers_) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

std::vector<Pointer> Input::touches() const {
    std::vector<Pointer> out;
    std::copy_if(pointers_.begin(), pointers_.end(), std::back_inserter(out),
                 [](const Pointer& p) { return !p.isMouse; });
    return out;
}

// Counts the mouse but not ended pointers, the reverse of touches(): a held left button alone
// gives 1 here and an empty list there.
int Input::touchCount() const {
    return static_cast<int>(std::count_if(pointers_.begin(), pointers_.end(),
                                          [](const Pointer& p) { return p.active(); }));
}

void Input::claimPointer(int id) {
    for (Pointer& p : pointers_) {
        if (p.id == id) {
            p.claimed = true;
        }
    }
}

void Input::pointerPress(int id, Vec2 position, bool isMouse) {
    Pointer p;
    p.id = id;
    p.position = p.startPosition = position;
    p.phase = PointerPhase::Began;
    p.isMouse = isMouse;
    p.began = true;
    pointers_.push_back(p);
}

void Input::pointerMoveTo(Pointer& p, Vec2 position) {
    // Adds up, so moves from x 10 to 13 to 18 leave a delta of 8.
    p.delta += position - p.position;
    p.position = position;
    // A pointer that has just begun stays Began when it moves, so the press isn't hidden.
    if (p.phase == PointerPhase::Stationary) {
        p.phase = PointerPhase::Moved;
    }
}

void Input::pointerEnd(int id, Vec2 position, PointerPhase phase) {
    if (Pointer* p = findPointer(id)) {
        // Moving first puts the last stretch of travel into delta; the phase set next replaces any
        // Moved.
        pointerMoveTo(*p, position);
        p->phase = phase;
    }
}

void Input::mouseButton(int button, bool down) {
    // A repeated press must stop here, or it would set mouseDown_ again and add a second pointer
    // for the left button.
    if (button < 0 || button >= kMouseButtons || mouseHeld_[button] == down) {
        return;
    }
    mouseHeld_[button] = down;
    (down ? mouseDown_ : mouseUp_)[button] = true;
    if (button != 0) {
        return;
    }
    if (down) {
        mousePointer_ = freePointerId();
        // The press lands at the last position given to movePointer, so a move has to arrive
        // before its click.
        pointerPress(mousePointer_, mouse_, true);
    } else if (mousePointer_ >= 0) {
        pointerEnd(mousePointer_, mouse_, PointerPhase::Ended);
        mousePointer_ = -1;
    }
}

void Input::movePointer(Vec2 position) {
    note(InputEvent::pointerMove(position.x, position.y));
    mouseDelta_ += position - mouse_;
    mouse_ = position;
    if (mousePointer_ >= 0) {
        if (Pointer* p = findPointer(mousePointer_)) {
            pointerMoveTo(*p, position);
        }
    }
}

void Input::pointerDown(int button) {
    // Only a real change is noted, and the test must precede mouseButton(), which updates
    // mouseHeld_.
    if (button >= 0 && button < kMouseButtons && !mouseHeld_[button]) {
        note(InputEvent::mouseButton(button, true));
    }
    mouseButton(button, true);
}

void Input::pointerUp(int button) {
    if (button >= 0 && button < kMouseButtons && mouseHeld_[button]) {
        note(InputEvent::mouseButton(button, false));
    }
    mouseButton(button, false);
}

void Input::scroll(float notches) {
    note(InputEvent::scroll(notches));
    wheel_ += notches;
}

void Input::touchDown(std::int64_t finger, Vec2 position) {
    // A second down for a finger already tracked counts as a move, and is noted as one.
    if (fingerIds_.contains(finger)) {
        touchMove(finger, position);
        return;
    }
    note(InputEvent::touch(InputEvent::Kind::TouchDown, finger, position.x, position.y));
    const int id = freePointerId();
    fingerIds_[finger] = id;
    pointerPress(id, position, false);
}

void Input::touchMove(std::int64_t finger, Vec2 position) {
    note(InputEvent::touch(InputEvent::Kind::TouchMove, finger, position.x, position.y));
    const auto it = fingerIds_.find(finger);
    if (it == fingerIds_.end()) {
        return;
    }
    if (Pointer* p = findPointer(it->second)) {
        pointerMoveTo(*p, position);
    }
}

void Input::touchUp(std::int64_t finger, Vec2 position) {
    note(InputEvent::touch(InputEvent::Kind::TouchUp, finger, position.x, position.y));
    const auto it = fingerIds_.find(finger);
    if (it == fingerIds_.end()) {
        return;
    }
    pointerEnd(it->second, position, PointerPhase::Ended);
    // Frees the finger number, so its next touch starts a new pointer.
    fingerIds_.erase(it);
}

void Input::touchCancel(std::int64_t finger) {
    // A cancel carries no position: zeros are noted, and the pointer keeps its last place.
    note(InputEvent::touch(InputEvent::Kind::TouchCancel, finger, 0.0f, 0.0f));
    const auto it = fingerIds_.find(finger);
    if (it == fingerIds_.end()) {
        return;
    }
    if (Pointer* p = findPointer(it->second)) {
        p->phase = PointerPhase::Canceled;
    }
    fingerIds_.erase(it);
}

} // namespace engine
