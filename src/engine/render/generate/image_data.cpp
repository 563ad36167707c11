/*
 * Keeps an RGBA8 picture in one byte vector and converts to and from 0..1 colours at its borders.
 * blend() reads the old pixel with get(), mixes in floating point and writes back with set(), so
 * stored values are rounded once per blend. Alpha is straight: colour is not stored multiplied by
 * it.
 */
#include "engine/render/generate/image_data.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Rounds to the nearest step, so 0.5 becomes 128; the clamp keeps the result within a byte.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

// The size of `pixels` uses the clamped members, which works because width and height are declared
// before it.
ImageData::ImageData(int w, int h, const Vec4& colour)
    : width(std::max(w, 0)), height(std::max(h, 0)),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    fill(colour);
}

bool ImageData::valid() const {
    return width > 0 && height > 0 &&
           pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

Vec4 ImageData::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || !valid()) {
        return Vec4{0.0f};
    }
    // Widened before multiplying, so the offset is not computed in int.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return Vec4{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]} / 255.0f;
}

void ImageData::set(int x, int y, const Vec4& c) {
    if (x < 0 || y < 0 || x >= width || y >= height || !valid()) {
        return;
    }
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    pixels[i] = toByte(c.r);
    pixels[i + 1] = toByte(c.g);
    pixels[i + 2] = toByte(c.b);
    pixels[i + 3] = toByte(c.a);
}

void ImageData::blend(int x, int y, const Vec4& c, float coverage) {
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f || x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    const Vec4 dst = get(x, y);
    const float outA = a + dst.a * (1.0f - a);
    // Dividing by outA undoes the alpha weights. Over a fully transparent pixel outA equals a, so
    // the new colour comes through unchanged and the hidden black does not darken soft edges.
    const Vec3 rgb = outA > 0.0f ? (Vec3(c) * a + Vec3(dst) * dst.a * (1.0f - a)) / outA : Vec3(c);
    set(x, y, Vec4{rgb, outA});
}

void ImageData::fill(const Vec4& c) {
    // A valid image holds a multiple of four bytes, so the copy below stays inside the vector.
    if (!valid()) {
        return;
    }
    // Converted once: every new picture is filled, a font atlas is a million bytes.
    const std::uint8_t rgba[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        std::copy(rgba, rgba + 4, pixels.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace engine
