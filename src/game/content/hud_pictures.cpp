// The level HUD's pictures: the minimap's frame and zoom buttons ("minimap:frame", "minimap:plus",
// "minimap:minus") and the drawn status panel's frame and bars ("bars:frame", "bars:health",
// "bars:mana", "bars:experience").
#include "engine/render/generate/image_data.h"
#include "engine/render/texture_painters.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

using engine::ImageData;
using engine::Vec4;

constexpr int kSize = 128;

// A rim of stone with a thin light edge inside, open in the middle so the map shows through.
ImageData makeFrame() {
    ImageData img(kSize, kSize);
    const float rim = 7.0f;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float edge = static_cast<float>(
                std::min(std::min(x, y), std::min(kSize - 1 - x, kSize - 1 - y)));
            if (edge < rim - 1.5f) {
                img.set(x, y, Vec4{0.16f, 0.18f, 0.22f, 1.0f});
            } else if (edge < rim) {
                img.set(x, y, Vec4{0.85f, 0.88f, 0.92f, 1.0f});
            }
        }
    }
    return img;
}

// A round dark button with a white bar, and a second bar across it for the plus.
ImageData makeZoomButton(bool plus) {
    ImageData img(kSize, kSize);
    const float c = 0.5f * (kSize - 1);
    const float radius = 0.48f * kSize;
    const float bar = 0.3f * kSize;
    const float thick = 0.07f * kSize;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = static_cast<float>(x) - c;
            const float dy = static_cast<float>(y) - c;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d > radius) {
                continue;
            }
            const float coverage = std::clamp(radius - d, 0.0f, 1.0f);
            const bool across = std::abs(dy) < thick && std::abs(dx) < bar;
            const bool down = plus && std::abs(dx) < thick && std::abs(dy) < bar;
            const Vec4 colour = across || down ? Vec4{1.0f} : Vec4{0.12f, 0.14f, 0.18f, 0.85f};
            img.blend(x, y, colour, coverage);
        }
    }
    return img;
}

// A bar lit from above: lighter at the top edge, darker at the bottom.
ImageData makeBar(const Vec4& colour) {
    constexpr int kHeight = 16;
    ImageData img(4, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        const float shade = 1.15f - 0.35f * static_cast<float>(y) / (kHeight - 1);
        for (int x = 0; x < 4; ++x) {
            img.set(x, y, Vec4{colour.r * shade, colour.g * shade, colour.b * shade, 1.0f});
        }
    }
    return img;
}

// The status panel behind the bars: dark, see-through, with a light rim.
ImageData makePanel() {
    ImageData img(kSize, kSize / 2);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const int edge =
                std::min(std::min(x, y), std::min(img.width - 1 - x, img.height - 1 - y));
            img.set(x, y,
                    edge < 2 ? Vec4{0.85f, 0.88f, 0.92f, 0.9f} : Vec4{0.06f, 0.07f, 0.1f, 0.7f});
        }
    }
    return img;
}

bool registerHudPictures() {
    engine::texturePainters().add("bars:frame", makePanel);
    engine::texturePainters().add("bars:health", [] {
        return makeBar({0.86f, 0.22f, 0.2f, 1.0f});
    });
    engine::texturePainters().add("bars:mana", [] { return makeBar({0.25f, 0.5f, 0.95f, 1.0f}); });
    engine::texturePainters().add("bars:experience", [] {
        return makeBar({0.98f, 0.72f, 0.2f, 1.0f});
    });
    engine::texturePainters().add("minimap:frame", makeFrame);
    engine::texturePainters().add("minimap:plus", [] { return makeZoomButton(true); });
    engine::texturePainters().add("minimap:minus", [] { return makeZoomButton(false); });
    return true;
}

[[maybe_unused]] const bool registered = registerHudPictures();

} // namespace

} // namespace game
