#pragma once

#include "engine/ui/virtual_control.h"

namespace engine {

// An on-screen round button, held while the finger or mouse that pressed it stays down, and
// also while the engine input button of the same name (or `inputButton`) is held: Space holds
// "Jump", Shift "Sprint", Ctrl "Fire1", E or Q "Fire3" with the default map. Down and up are
// true for the one frame the held state changed; a tap shorter than a frame still gives a down
// frame and then an up frame.
class VirtualButton : public VirtualControl {
public:
    // The engine input button that also presses it; the control's name when empty.
    std::string inputButton;
    float radius = 70.0f; // layout units
    std::string sprite;   // a picture over the disc, by texture name
    std::string label;    // text across the middle
    // The rim and label; the dark backing keeps them readable over snow and rock.
    Vec4 colour{1.0f, 1.0f, 1.0f, 0.9f};
    // Fills the button while held, with the label turned dark over it.
    Vec4 pressedColour{1.0f, 0.78f, 0.3f, 0.92f};
    Vec4 backing{0.06f, 0.08f, 0.11f, 0.62f};

    bool held() const { return held_; }
    bool down() const { return down_; }
    bool up() const { return up_; }

    void onGui() override;

protected:
    friend class VirtualControls;
    bool hits(const Vec2& point, const Vec2& screen) const override;
    void registerWith(VirtualControls& controls) override;
    void unregisterFrom(VirtualControls& controls) override;
    void step(const Input& input);
    // Lets go without an up frame, as when the control goes away.
    void reset();

    bool held_ = false;
    bool down_ = false;
    bool up_ = false;
};

} // namespace engine
