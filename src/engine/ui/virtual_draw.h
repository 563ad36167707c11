#pragma once

#include "engine/core/math.h"
#include "engine/render/render_types.h"

namespace engine {

class Overlay;

// A filled disc in overlay units, as a fan of triangles; with a texture, the picture is mapped
// over the disc's bounding square.
void drawDisc(Overlay& overlay, const Vec2& centre, float radius, const Vec4& colour,
              TextureId texture = 0);
// A circle's edge, `thickness` wide inside `radius`.
void drawRing(Overlay& overlay, const Vec2& centre, float radius, float thickness,
              const Vec4& colour);

} // namespace engine
