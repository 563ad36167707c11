#pragma once

#include "engine/render/generate/image_data.h"

namespace engine {

// Simple shapes painted into images for UI icons, buttons and panels. Coordinates are in pixels
// from the top-left corner; edges are anti-aliased (4 x 4 samples per pixel) and blended over
// what is already there.

void paintCircle(ImageData& image, Vec2 centre, float radius, const Vec4& colour);
void paintEllipse(ImageData& image, Vec2 centre, Vec2 radii, const Vec4& colour);
void paintRoundedRect(ImageData& image, Vec2 min, Vec2 max, float cornerRadius, const Vec4& colour);
// A star with `points` tips (at least 3), the first tip straight up.
void paintStar(ImageData& image, Vec2 centre, float outerRadius, float innerRadius, int points,
               const Vec4& colour);
enum class IconShape { Circle, RoundedRect, Star };
// The shape centred on a transparent square of `size` pixels (clamped to 4..2048).
ImageData makeIcon(IconShape shape, int size, const Vec4& colour);

} // namespace engine
