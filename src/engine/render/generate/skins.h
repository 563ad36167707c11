#pragma once

#include "engine/render/generate/image_data.h"
#include "engine/render/generate/model_description.h"

#include <cstdint>

namespace engine {

// Fur textures, square and seamlessly tiling (patterns wrap at the edges), so the renderer samples
// them with repeat. The same size, colours and seed give the same pixels.

ImageData makeSolidSkin(int size, const Vec4& colour);
// `top` on the first row blending to `bottom` on the last, with faint fur grain.
ImageData makeGradientSkin(int size, const Vec4& top, const Vec4& bottom, std::uint32_t seed = 1);
// Open rings of dark blotches round a slightly darker centre, over grainy base fur.
ImageData makeRosetteSkin(int size, const Vec4& base, const Vec4& mark, std::uint32_t seed = 1);
// Solid round spots (fawns, wild dogs).
ImageData makeSpotSkin(int size, const Vec4& base, const Vec4& mark, std::uint32_t seed = 1);

// The generator a model file names, at `size` pixels.
ImageData makeSkin(const SkinDescription& skin, int size = 256);

} // namespace engine
