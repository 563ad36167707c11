#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace engine {

// An RGBA8 picture in memory: rows top to bottom, four bytes per pixel (r, g, b, a), no padding.
// Generated textures and icons are made as these; the renderer uploads them and screenshots come
// back as them.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    ImageData() = default;
    ImageData(int w, int h, const Vec4& fill = Vec4{0.0f});

    bool valid() const;
    // Colour in 0..1 at a pixel; (0, 0, 0, 0) outside the image.
    Vec4 get(int x, int y) const;
    // Ignored outside the image; components are clamped to 0..1.
    void set(int x, int y, const Vec4& colour);
    // Source-over blend of `colour` with `coverage` (0..1) onto the pixel.
    void blend(int x, int y, const Vec4& colour, float coverage = 1.0f);
    void fill(const Vec4& colour);
};

} // namespace engine
