#include "game/content/pictures.h"

#include "engine/render/generate/icons.h"
#include "engine/render/generate/skins.h"
#include "engine/render/texture_painters.h"
#include "game/content/silhouette.h"

#include <algorithm>
#include <string>

// The game's own pictures and the texture names they go by: "icon:paw" (the game's emblem),
// "footprint:paw" (the print the player leaves) and "leopard:<0..2>", the player cat's fur.
namespace game {

using namespace engine;

namespace {

// A paw's pads as offsets and radii in the print's own size, toes up: the main pad, then four toes.
struct Pad {
    Vec2 offset, radii;
};
constexpr Pad kPads[5] = {{{0.0f, 0.17f}, {0.24f, 0.2f}},
                          {{-0.3f, -0.08f}, {0.09f, 0.115f}},
                          {{-0.11f, -0.27f}, {0.09f, 0.115f}},
                          {{0.11f, -0.27f}, {0.09f, 0.115f}},
                          {{0.3f, -0.08f}, {0.09f, 0.115f}}};

} // namespace

void paintPawPrint(ImageData& img, Vec2 c, float size, const Vec4& colour) {
    for (const Pad& pad : kPads) {
        paintEllipse(img, c + pad.offset * size, pad.radii * size, colour);
    }
}

ImageData makeFootprintTexture(int size) {
    size = std::clamp(size, 8, 1024);
    ImageData img(size, size, Vec4{0.0f});
    // Pads pressed into snow: a little rounder than the emblem's, with edges that fade out.
    constexpr float kPrint = 0.86f;
    Silhouette pads;
    for (const Pad& pad : kPads) {
        pads.ellipse(Vec2{0.5f} + pad.offset * kPrint, pad.radii * kPrint * 0.92f);
    }
    paintSilhouette(img, pads, Vec4{1.0f}, 0.0f, Vec4{0.0f}, 0.05f);
    return img;
}

ImageData makePawIcon(int size, const Vec4& colour) {
    size = std::clamp(size, 4, 2048);
    ImageData img(size, size, Vec4{0.0f});
    const float s = static_cast<float>(size);
    paintPawPrint(img, Vec2{s * 0.5f}, s * 0.9f, colour);
    return img;
}

ImageData makeBiteMarks(int size) {
    size = std::clamp(size, 16, 2048);
    ImageData img(size, size, Vec4{0.0f});
    const float s = static_cast<float>(size);
    const Vec4 blood{0.62f, 0.02f, 0.02f, 0.9f};
    const Vec4 wound{0.3f, 0.0f, 0.0f, 1.0f};
    paintCircle(img, Vec2{s * 0.5f}, s * 0.36f, Vec4{0.55f, 0.0f, 0.0f, 0.35f});
    // Two arcs of punctures, as an upper and a lower jaw close; the fangs at the ends are longest.
    for (int jaw = 0; jaw < 2; ++jaw) {
        const float sign = jaw == 0 ? -1.0f : 1.0f;
        for (int i = 0; i < 6; ++i) {
            const float u = (static_cast<float>(i) - 2.5f) / 2.5f; // -1 .. 1 across the jaw
            const bool fang = i == 0 || i == 5;
            const Vec2 at{s * (0.5f + 0.3f * u), s * (0.5f + sign * (0.2f - 0.08f * u * u))};
            const Vec2 radii{s * 0.03f, s * (fang ? 0.085f : 0.045f)};
            paintEllipse(img, at, radii * 1.35f, blood);
            paintEllipse(img, at, radii, wound);
        }
    }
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
    texturePainters().add("footprint:paw", [] { return makeFootprintTexture(64); });
    texturePainters().add("bite:marks", [] { return makeBiteMarks(256); });
    for (int skin = 0; skin < kLeopardSkins; ++skin) {
        texturePainters().add("leopard:" + std::to_string(skin),
                              [skin] { return makeLeopardSkin(skin); });
    }
    return true;
}

[[maybe_unused]] const bool registered = registerPictures();

} // namespace

} // namespace game
