#pragma once

#include "engine/core/math.h"

#include <string_view>

namespace engine {

class Overlay;
class UiPainter;

// One short line the player should keep seeing while it holds ("Saving is off: ..."): small, in
// the bottom-left corner, over everything else, on a dark band so it reads on snow. Nothing is
// drawn for empty text.
void drawStatusNotice(Overlay& overlay, UiPainter& painter, const Vec2& screen,
                      std::string_view text);

} // namespace engine
