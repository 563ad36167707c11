/*
 * Holds the behaviour behind the canvas scale and the pressable widgets, and registers the
 * widgets' fields under their names. Pointer input ends in click() or setValue(), which run the
 * scene file's calls first and the code listeners after. Sliders and scroll bars notify only on a
 * changed value; their visible parts are not touched there but brought into line in lateUpdate(),
 * so a value written directly shows up as well.
 */
#include "engine/ui/widgets.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::scaleFor(const Vec2& screen) const {
    // A zero or negative size would break the ratios and logarithms below, so such cases use the
    // fixed factor, or 1 when that is not positive either.
    if (scaleMode == ScaleMode::ConstantPixelSize || referenceResolution.x <= 0.0f ||
        referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) {
        return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    }
    // Blend in log space so that halving one side and doubling the other cancel out.
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Against 1920 x 1080, a 960 x 2160 screen gives w = -1 and h = 1; a match of 0.5 blends them
    // to 0, so the scale is 1. A match of 1 gives 2, the height's ratio alone.
    const float w = std::log2(screen.x / referenceResolution.x);
    const float h = std::log2(screen.y / referenceResolution.y);
    return std::exp2(w + (h - w) * m);
}

Vec4 Selectable::tint() const {
    if (!interactable) {
        return disabledColour;
    }
    return pressed_ ? pressedColour : normalColour;
}

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) {
        return;
    }
    invokeAll(onClick);
    // Iterates over a copy, because a listener may add or remove listeners and that would
    // invalidate a loop over the live vector.
    const auto copy = listeners;
    for (const auto& fn : copy) {
        fn();
    }
}

void Button::pointerUp(const Vec2& /*local*/, bool inside) {
    if (inside) {
        click();
    }
}

// An empty range reads 0 instead of dividing by zero. A reversed one works: from 10 down to 0,
// value 7.5 gives -2.5 / -10 = 0.25.
float Slider::normalizedValue() const {
    return maxValue == minValue ? 0.0f : clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::setValue(float v) {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) {
        v = std::round(v);
    }
    if (v == value) {
        return;
    }
    // Stored before anyone is told, so listeners read the new value, and one that sets the same
    // value again stops at the test above instead of looping.
    value = v;
    invokeAll(onValueChanged, Value{value});
    const auto copy = listeners;
    for (const auto& fn : copy) {
        fn(value);
    }
}

void Slider::pointerDrag(const Vec2& local) {
    if (!interactable) {
        return;
    }
    // On a whole-number slider from 0 to 10, a pointer at 0.26 asks for 2.6 and setValue() stores
    // 3.
    const float t = clamp01(vertical ? local.y : local.x);
    setValue(minValue + (maxValue - minValue) * t);
}

void Slider::lateUpdate() {
    const float t = normalizedValue();
    if (auto* f = fill.get()) {
        f->fillAmount = t;
    }
    if (auto* h = handleRect.get()) {
        const int axis = vertical ? 1 : 0;
        // Both anchors get the same fraction, so the handle has no anchor span along this axis and
        // its length comes from its size alone.
        h->anchorMin[axis] = t;
        h->anchorMax[axis] = t;
    }
}

void Scrollbar::setValue(float v) {
    v = clamp01(v);
    if (v == value) {
        return;
    }
    value = v;
    invokeAll(onValueChanged, Value{value});
    const auto copy = listeners;
    for (const auto& fn : copy) {
        fn(value);
    }
}

void Scrollbar::pointerDrag(const Vec2& local) {
    if (!interactable) {
        return;
    }
    // The handle's centre follows the pointer; its travel is the track less its own length.
    const float size = clamp01(handleSize);
    const float travel = 1.0f - size;
    const float p = vertical ? local.y : local.x;
    // With a handle of 0.2 the travel is 0.8, and a pointer at 0.5 gives (0.5 - 0.1) / 0.8 = 0.5.
    // A handle as long as the track cannot move, so the value is 0.
    setValue(travel <= 0.0f ? 0.0f : (p - size * 0.5f) / travel);
}

void Scrollbar::lateUpdate() {
    if (auto* h = handleRect.get()) {
        const int axis = vertical ? 1 : 0;
        const float size = clamp01(handleSize);
        // The reverse of pointerDrag(): size 0.2 and value 0.5 span 0.4 to 0.6, centred on the
        // pointer.
        const float start = (1.0f - size) * value;
        h->anchorMin[axis] = start;
        h->anchorMax[axis] = start + size;
    }
}

PROWL_COMPONENT(Canvas) {
    t.field("sortOrder", &Canvas::sortOrder)
        .field("scaleMode", &Canvas::scaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor);
}

PROWL_COMPONENT(RectTransform) {
    t.field("size", &RectTransform::size)
        .help("Width and height in reference pixels, added to the anchors' span.")
        .field("anchorMin", &RectTransform::anchorMin)
        .help("Low corner of the anchor box, as a fraction of the parent's rectangle.")
        .field("anchorMax", &RectTransform::anchorMax)
        .help("High corner of the anchor box; the same as anchorMin for a fixed size.")
        .field("pivot", &RectTransform::pivot)
        .help("The point of the rectangle that anchoredPosition places, as a fraction of its size.")
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .help("Reference pixels from the pivot's point in the anchor box to the pivot.");
}

PROWL_COMPONENT(Image) {
    t.field("sprite", &Image::sprite)
        .help("Texture name: \"icon:circle\", \"skin:<model>:<skin>\"; empty draws plain colour.")
        .names("texture")
        .field("colour", &Image::colour)
        .help("[r, g, b, a] from 0 to 1; tints the texture.")
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount)
        .range(0, 1)
        .help("Share of the image drawn, for bars and dials.")
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("raycastTarget", &Image::raycastTarget);
}

PROWL_COMPONENT(Text) {
    t.field("text", &Text::text)
        .help("What it says; \\n starts a new line.")
        .field("fontSize", &Text::fontSize)
        .atLeast(1)
        .help("Height of a line in reference pixels.")
        .field("colour", &Text::colour)
        .help("[r, g, b, a] from 0 to 1.")
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold)
        .field("wrap", &Text::wrap)
        .help("Breaks lines that do not fit the width.")
        .field("lineSpacing", &Text::lineSpacing)
        .field("raycastTarget", &Text::raycastTarget)
        .help("Takes taps, so what lies behind does not get them.")
        .field("shadow", &Text::shadow)
        .help("[r, g, b, a] of a drop shadow under the text; alpha 0 draws none.");
}

template <class T> static void selectableFields(TypeBuilder<T>& t) {
    t.field("interactable", &T::interactable)
        .field("normalColour", &T::normalColour)
        .field("pressedColour", &T::pressedColour)
        .field("disabledColour", &T::disabledColour);
}

PROWL_COMPONENT(Button) {
    selectableFields(t);
    t.field("onClick", &Button::onClick).op("Click", &Button::click);
}

PROWL_COMPONENT(Slider) {
    selectableFields(t);
    // The value field binds the member itself, while SetValue goes through clamping and
    // notification.
    t.field("value", &Slider::value)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("vertical", &Slider::vertical)
        .field("onValueChanged", &Slider::onValueChanged)
        .field("fill", &Slider::fill)
        .field("handle", &Slider::handleRect)
        .op("SetValue", &Slider::setValue);
}

PROWL_COMPONENT(Scrollbar) {
    selectableFields(t);
    // Two names differ from the members: size is handleSize and handle is handleRect.
    t.field("value", &Scrollbar::value)
        .field("size", &Scrollbar::handleSize)
        .field("vertical", &Scrollbar::vertical)
        .field("onValueChanged", &Scrollbar::onValueChanged)
        .field("handle", &Scrollbar::handleRect)
        .op("SetValue", &Scrollbar::setValue);
}

PROWL_COMPONENT(Outline) {
    t.field("colour", &Outline::colour).field("distance", &Outline::distance);
}

} // namespace engine
