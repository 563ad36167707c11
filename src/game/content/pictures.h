#pragma once

#include "engine/render/generate/image_data.h"

#include <cstdint>

namespace game {

// A cat's paw print fitted in a square of `size` pixels centred on `centre`.
void paintPawPrint(engine::ImageData& image, engine::Vec2 centre, float size,
                   const engine::Vec4& colour);
// The paw alone on a transparent square of `size` pixels, as "icon:paw" shows it (at 128).
engine::ImageData makePawIcon(int size, const engine::Vec4& colour);
// A soft-edged white paw print, toes towards the top, on a transparent square of `size` pixels,
// for the marks the player leaves: "footprint:paw" (at 64).
engine::ImageData makeFootprintTexture(int size);

// Two jaws' punctures in blood on a transparent square of `size` pixels, shown after a furious
// kill: "bite:marks" (at 256).
engine::ImageData makeBiteMarks(int size);

// The player cat's three skins: 0 pale grey with dark rosettes, 1 golden, 2 dark.
inline constexpr int kLeopardSkins = 3;
engine::ImageData makeLeopardSkin(int index, int size = 256, std::uint32_t seed = 1);

} // namespace game
