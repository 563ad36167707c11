#pragma once

#include "engine/render/overlay.h"
#include "engine/ui/widgets.h"

#include <vector>

namespace engine {

// The visible part of a filled picture as triangles (screen pixels, uv following the picture):
// a cut rectangle for horizontal and vertical fills, a fan for a radial one. Empty at fill 0.
std::vector<OverlayVertex> filledImage(const Rect& rect, const Vec4& colour, FillMethod method,
                                       float amount, int origin, bool clockwise);

} // namespace engine
