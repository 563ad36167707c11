#pragma once

#include "engine/core/component.h"
#include "engine/core/decode.h"
#include "engine/core/math.h"

#include <array>
#include <string>
#include <string_view>

namespace engine {

class Canvas;
class Input;
class Overlay;
class VirtualControls;

// Which point of the screen an on-screen control is placed from.
enum class ScreenAnchor {
    BottomLeft,
    BottomCenter,
    BottomRight,
    MiddleLeft,
    Center,
    MiddleRight,
    TopLeft,
    TopCenter,
    TopRight
};
template <> struct EnumNames<ScreenAnchor> {
    static constexpr std::array<std::string_view, 9> names{
        "BottomLeft",  "BottomCenter", "BottomRight", "MiddleLeft", "Center",
        "MiddleRight", "TopLeft",      "TopCenter",   "TopRight"};
};

// What on-screen joysticks and buttons share: a name the game asks for, a place relative to a
// screen corner (layout units with +Y up, scaled like the UI layer the control sits under, or
// like a default 1920 x 1080 layer), and a switch: a control is live while its object is shown,
// it is enabled and its UI layer (the nearest Canvas above it, if any) is switched on.
class VirtualControl : public Component {
public:
    // The name the game uses; the object's name when left empty.
    std::string name;
    ScreenAnchor anchor = ScreenAnchor::BottomLeft;
    // From the anchor to the control's centre.
    Vec2 offset{0.0f};

    const std::string& controlName() const;
    bool live() const;
    // Window pixels per layout unit on a screen of this many pixels.
    float pixelsPerUnit(const Vec2& screen) const;
    // The centre in window pixels (origin top-left, +Y down).
    Vec2 centre(const Vec2& screen) const;

    void onEnable() override;
    void onDisable() override;

    // The pointer that holds the control, or -1.
    int pointerId() const { return pointer_; }

protected:
    friend class VirtualControls;
    // True when a pointer starting at `point` (window pixels) lands on the control.
    virtual bool hits(const Vec2& point, const Vec2& screen) const = 0;
    virtual void registerWith(VirtualControls& controls) = 0;
    virtual void unregisterFrom(VirtualControls& controls) = 0;

    // Where overlay drawing goes this frame and how window pixels map onto it; false when
    // nothing is to be drawn (headless, or no input to size against).
    struct DrawTarget {
        Overlay* overlay = nullptr;
        Vec2 screen{0.0f};
        float scale = 1.0f; // overlay units per window pixel
    };
    bool drawTarget(DrawTarget& out) const;

    int pointer_ = -1;

private:
    Handle<Canvas> canvas_;
};

} // namespace engine
