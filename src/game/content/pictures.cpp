#include "game/content/pictures.h"

#include "engine/render/generate/icons.h"
#include "engine/render/generate/skins.h"
#include "engine/render/texture_painters.h"

#include <algorithm>
#include <string>

// The game's own pictures and the texture names they go by: "icon:paw" (the game's emblem) and
// "leopard:<0..2>", the player cat's fur.
namespace game {

using namespace engine;

void paintPawPrint(ImageData& img, Vec2 c, float size, const Vec4& colour) {
    const float s = size;
    paintEllipse(img, c + Vec2{0.0f, 0.17f} * s, Vec2{0.24f, 0.2f} * s, colour);
    const Vec2 toes[4] = {{-0.3f, -0.08f}, {-0.11f, -0.27f}, {0.11f, -0.27f}, {0.3f, -0.08f}};
    for (const Vec2& t : toes) {
        paintEllipse(img, c + t * s, Vec2{0.09f, 0.115f} * s, colour);
    }
}

ImageData makePawIcon(int size, const Vec4& colour) {
    size = std::clamp(size, 4, 2048);
    ImageData img(size, size, Vec4{0.0f});
    const float s = static_cast<float>(size);
    paintPawPrint(img, Vec2{s * 0.5f}, s * 0.9f, colour);
    return img;
}

ImageData makeLeopardSkin(int index, int size, std::uint32_t seed) {
    switch (((index % kLeopardSkins) + kLeopardSkins) % kLeopardSkins) {
    case 1:
        return makeRosetteSkin(size, {0.86f, 0.68f, 0.36f, 1.0f}, {0.28f, 0.18f, 0.1f, 1.0f}, seed);
    case 2:
        return makeRosetteSkin(size, {0.2f, 0.2f, 0.22f, 1.0f}, {0.06f, 0.06f, 0.07f, 1.0f}, seed);
    default:
        return makeRosetteSkin(size, {0.82f, 0.82f, 0.8f, 1.0f}, {0.2f, 0.2f, 0.21f, 1.0f}, seed);
    }
}

namespace {

bool registerPictures() {
    // White, so UI images tint it to any colour.
    texturePainters().add("icon:paw", [] { return makePawIcon(128, Vec4{1.0f}); });
    for (int skin = 0; skin < kLeopardSkins; ++skin) {
        texturePainters().add("leopard:" + std::to_string(skin),
                              [skin] { return makeLeopardSkin(skin); });
    }
    return true;
}

[[maybe_unused]] const bool registered = registerPictures();

} // namespace

} // namespace game
