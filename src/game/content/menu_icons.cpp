#include "engine/render/generate/icons.h"
#include "engine/render/texture_painters.h"

// Pictures of the front end's buttons: "icon:music_on", "icon:music_off" (the note struck
// through), "icon:coin" and "icon:hand" (a finger pointing left, at Play on the first visit). White
// where a UI image should tint them; the coin keeps its gold.
namespace game {

using namespace engine;

namespace {

constexpr int kSize = 128;

ImageData musicNote(bool on) {
    ImageData img(kSize, kSize, Vec4{0.0f});
    const Vec4 white{1.0f};
    paintEllipse(img, {44.0f, 94.0f}, {20.0f, 15.0f}, white);
    paintRoundedRect(img, {56.0f, 22.0f}, {66.0f, 94.0f}, 3.0f, white);
    paintRoundedRect(img, {56.0f, 18.0f}, {96.0f, 34.0f}, 6.0f, white);
    paintRoundedRect(img, {86.0f, 18.0f}, {96.0f, 56.0f}, 4.0f, white);
    if (!on) {
        // The slash, as a row of overlapping dots from corner to corner.
        for (int i = 0; i <= 40; ++i) {
            const float t = static_cast<float>(i) / 40.0f;
            paintCircle(img, {14.0f + 100.0f * t, 14.0f + 100.0f * t}, 7.0f,
                        Vec4{0.9f, 0.25f, 0.2f, 1.0f});
        }
    }
    return img;
}

ImageData coin() {
    ImageData img(kSize, kSize, Vec4{0.0f});
    paintCircle(img, {64.0f, 64.0f}, 58.0f, Vec4{0.78f, 0.55f, 0.12f, 1.0f});
    paintCircle(img, {64.0f, 64.0f}, 48.0f, Vec4{1.0f, 0.8f, 0.25f, 1.0f});
    paintRoundedRect(img, {56.0f, 34.0f}, {72.0f, 94.0f}, 6.0f, Vec4{0.85f, 0.6f, 0.15f, 1.0f});
    return img;
}

ImageData hand() {
    // Pointing left, at the button beside it.
    ImageData img(kSize, kSize, Vec4{0.0f});
    const Vec4 skin{1.0f};
    paintRoundedRect(img, {6.0f, 46.0f}, {70.0f, 66.0f}, 10.0f, skin);    // the pointing finger
    paintRoundedRect(img, {56.0f, 40.0f}, {118.0f, 108.0f}, 18.0f, skin); // the fist
    paintRoundedRect(img, {58.0f, 26.0f}, {92.0f, 46.0f}, 10.0f, skin);   // the thumb on top
    return img;
}

bool registerMenuIcons() {
    texturePainters().add("icon:music_on", [] { return musicNote(true); });
    texturePainters().add("icon:music_off", [] { return musicNote(false); });
    texturePainters().add("icon:coin", [] { return coin(); });
    texturePainters().add("icon:hand", [] { return hand(); });
    return true;
}

[[maybe_unused]] const bool registered = registerMenuIcons();

} // namespace

} // namespace game
