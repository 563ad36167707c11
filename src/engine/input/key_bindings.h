#pragma once

#include "engine/input/input_map.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Remapped keys, stored as text under keys of their own: "Keys.<button>" for a button (e.g.
// "Keys.Jump" = "Space,J") and "Keys.<axis>+" / "Keys.<axis>-" for an axis's two directions
// (e.g. "Keys.Vertical+" = "W,Up"); names separated by commas. What is not stored keeps its
// default. `stored` gives the text for a key ("" when absent). A list with a name that names no
// key is ignored whole, with one line in `problems`.
void applyStoredKeys(InputMap& map, const std::function<std::string(std::string_view)>& stored,
                     std::vector<std::string>& problems);

} // namespace engine
