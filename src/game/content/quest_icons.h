#pragma once

#include "engine/render/generate/image_data.h"

#include <string>
#include <string_view>
#include <vector>

namespace game {

// The statement box's and objective panel's target pictures, by the texture names the scenes
// give them: "icon_wolf", "icon_wilddog", "icon_rabbit", "icon_ibex", "icon_deer", "icon_boar",
// "icon_bear" (heads), "icon_meat", "icon_den" and "icon_destination". Each is a white shape with
// a dark outline on a transparent square, so a UI tint colours it and it reads on any panel.
const std::vector<std::string>& questIconNames();
// The picture for one of those names at `size` pixels (clamped to 16..1024); empty for others.
engine::ImageData makeQuestIcon(std::string_view name, int size = 128);

} // namespace game
