#pragma once

#include "engine/core/math.h"

#include <optional>
#include <string_view>

namespace engine {

// A colour written as in HTML: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (case-insensitive
// hex digits) or one of the common names ("red", "white", "grey" ...). Components 0..1; alpha 1
// when not given. Nothing for anything else.
std::optional<Vec4> parseHtmlColour(std::string_view text);

} // namespace engine
