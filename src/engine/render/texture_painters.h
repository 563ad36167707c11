#pragma once

#include "engine/core/recipe_book.h"
#include "engine/render/generate/image_data.h"

#include <functional>

namespace engine {

// Paints the picture for a TextureLibrary name. It may run on a worker thread, so it must touch
// nothing shared.
using TexturePainter = std::function<ImageData()>;

// Painters by whole texture name. The engine's own are plain white shapes, 128 px, for UI images
// to tint: "icon:circle", "icon:rounded" (a rounded square), "icon:star". The game registers its
// pictures next to them.
RecipeBook<TexturePainter>& texturePainters();

} // namespace engine
