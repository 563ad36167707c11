#pragma once

#include "engine/core/math.h"

namespace engine {

enum class PointerPhase { Began, Moved, Stationary, Ended, Canceled };

// A finger on the screen, or the mouse while its left button is down. Ids are small and reused:
// the lowest free one is taken on touch-down, so a lone finger or the mouse is pointer 0.
// Positions are in window pixels, origin top-left, +Y down.
struct Pointer {
    int id = 0;
    Vec2 position{0.0f};
    Vec2 startPosition{0.0f};
    // Movement since the start of this frame.
    Vec2 delta{0.0f};
    PointerPhase phase = PointerPhase::Began;
    bool isMouse = false;
    // Went down this frame; a quick tap may already be Ended in the same frame.
    bool began = false;
    // Taken by an on-screen control (a joystick, a button) when it went down; the gameplay touch
    // layer leaves such pointers alone. See Input::claimPointer.
    bool claimed = false;

    bool active() const { return phase != PointerPhase::Ended && phase != PointerPhase::Canceled; }
};

} // namespace engine
