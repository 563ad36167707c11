#pragma once

#include "engine/core/component.h"
#include "engine/core/decode.h"
#include "engine/core/math.h"
#include "engine/ui/ui_call.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
template <> struct EnumNames<ScaleMode> {
    static constexpr std::array<std::string_view, 2> names{"ConstantPixelSize",
                                                           "ScaleWithScreenSize"};
};

// A UI layer: everything under it draws and takes pointers only while this is switched on
// (enabled). Layers draw by increasing sortOrder (then creation order); later ones are on top.
// Layout units scale with the screen against the reference resolution: matchWidthOrHeight 0
// follows the width, 1 the height, between them a blend.
class Canvas : public Component {
public:
    int sortOrder = 0;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 1.0f;
    // Pixels per layout unit with ConstantPixelSize.
    float scaleFactor = 1.0f;

    // Pixels per layout unit on a screen of this many pixels.
    float scaleFor(const Vec2& screen) const;
};

// Where a UI element sits in its parent's rectangle, in layout units with +Y up: the anchors
// (fractions of the parent, min = bottom-left) fix a reference box, `size` is added to it, and
// `anchoredPosition` moves the pivot (fraction of the element) from the anchors' pivot point.
// An element without one fills its parent.
class RectTransform : public Component {
public:
    Vec2 size{100.0f, 100.0f};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f};
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
template <> struct EnumNames<FillMethod> {
    static constexpr std::array<std::string_view, 4> names{"None", "Horizontal", "Vertical",
                                                           "Radial360"};
};

// A picture (a texture by name, generated ones included) or a plain coloured rectangle.
// Switching the component off hides the picture but not the element's children.
class Image : public Component {
public:
    std::string sprite;
    Vec4 colour{1.0f};
    FillMethod fillMethod = FillMethod::None;
    // Fraction shown of a filled image, 0..1.
    float fillAmount = 1.0f;
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 bottom, 1 top.
    // Radial360: the start is 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Takes pointers (and so hides what is below it from them).
    bool raycastTarget = true;

    float opacity() const { return colour.a; }
    void setOpacity(float a) { colour.a = a; }
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
template <> struct EnumNames<TextAnchor> {
    static constexpr std::array<std::string_view, 9> names{
        "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
        "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
};

// UI text in the element's rectangle: size in layout units, wrapped at the rectangle's width
// unless `wrap` is off; lines break at explicit newlines too.
class Text : public Component {
public:
    std::string text;
    int fontSize = 24;
    Vec4 colour{1.0f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wrap = true;
    float lineSpacing = 1.0f;
    bool raycastTarget = false;
    // Drawn first, offset down and right by a twentieth of the font size, for text over the
    // world (bright snow); none while its alpha is 0.
    Vec4 shadow{0.0f};
};

// Something pointers can press. Non-interactable ones still hide what is below them.
class Selectable : public Component {
public:
    bool interactable = true;
    // Tints of the Image on the same object.
    Vec4 normalColour{1.0f};
    Vec4 pressedColour{0.78f, 0.78f, 0.78f, 1.0f};
    Vec4 disabledColour{0.78f, 0.78f, 0.78f, 0.5f};

    bool pressed() const { return pressed_; }
    Vec4 tint() const;

    // Pointer events from the UI system, in layout units of the element's own rectangle
    // (0..1 across it, +Y up).
    virtual void pointerDown(const Vec2& /*local*/) {}
    virtual void pointerDrag(const Vec2& /*local*/) {}
    virtual void pointerUp(const Vec2& /*local*/, bool /*inside*/) {}
    // Dragging changes it (sliders, scroll bars, scroll views). A press on one that does not
    // (a button) is handed to the scroll view around it once the pointer moves away.
    virtual bool handlesDrag() const { return false; }

private:
    friend class UiSystem;
    bool pressed_ = false;
};

// A click (press and release on the same button) runs every entry of onClick in order.
class Button : public Selectable {
public:
    std::vector<UiCall> onClick;
    // Code listeners, run after the scene file's wiring.
    std::vector<std::function<void()>> listeners;

    void click();
    void pointerUp(const Vec2& local, bool inside) override;
};

// A value between min and max set by dragging across the element; onValueChanged entries get
// the new value when they have no argument of their own.
class Slider : public Selectable {
public:
    float value = 0.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool vertical = false;
    std::vector<UiCall> onValueChanged;
    std::vector<std::function<void(float)>> listeners;
    // Shown parts: the fill's fillAmount and the handle's anchors follow the value.
    Handle<Image> fill;
    Handle<RectTransform> handleRect;

    float normalizedValue() const;
    // Clamped (and rounded for whole numbers); notifies only when the value changes.
    void setValue(float v);
    void pointerDown(const Vec2& local) override { pointerDrag(local); }
    void pointerDrag(const Vec2& local) override;
    bool handlesDrag() const override { return true; }
    void lateUpdate() override;
};

// A scroll position 0..1 with a handle `handleSize` (0..1) of the track long.
class Scrollbar : public Selectable {
public:
    float value = 0.0f;
    float handleSize = 0.2f;
    bool vertical = false;
    std::vector<UiCall> onValueChanged;
    std::vector<std::function<void(float)>> listeners;
    Handle<RectTransform> handleRect;

    void setValue(float v);
    void pointerDown(const Vec2& local) override { pointerDrag(local); }
    void pointerDrag(const Vec2& local) override;
    bool handlesDrag() const override { return true; }
    void lateUpdate() override;
};

// A frame drawn around the element (a highlight), `distance` layout units thick.
class Outline : public Component {
public:
    Vec4 colour{1.0f, 0.85f, 0.2f, 1.0f};
    float distance = 4.0f;
};

} // namespace engine
