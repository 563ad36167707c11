#pragma once

#include "engine/input/input_map.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Remapped controls, stored as text under keys of their own: "Keys.<button>" for a button's keys
// (e.g. "Keys.Jump" = "Space,J"), "Pad.<button>" for its pad buttons (e.g. "Pad.Jump" =
// "South,RightShoulder", names of gamepad_names.h), and "Keys.<axis>+" / "Keys.<axis>-",
// "Pad.<axis>+" / "Pad.<axis>-" for an axis's two directions (e.g. "Keys.Vertical+" = "W,Up");
// names separated by commas, "none" for an empty list. What is not stored keeps its default.
// `stored` gives the text for a key ("" when absent). A list with a name that names nothing is
// ignored whole, with one line in `problems`.
using StoredText = std::function<std::string(std::string_view)>;
void applyStoredBindings(InputMap& map, const StoredText& stored,
                         std::vector<std::string>& problems);
// The default map with every stored remapping over it.
InputMap storedInputMap(const StoredText& stored, std::vector<std::string>& problems);

// The text a list is stored as: names joined by commas, "none" when empty.
std::string joinNames(const std::vector<std::string>& names);
std::string joinNames(const std::vector<GamepadButton>& buttons);

} // namespace engine
