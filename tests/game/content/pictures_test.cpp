// The game's pictures: the paw emblem and the player cat's furs, and the texture names they go by.
#include "engine/render/texture_painters.h"
#include "game/content/pictures.h"

#include <gtest/gtest.h>
#include <string>

using namespace engine;
using namespace game;

namespace {

// Alpha is dropped by the conversion to Vec3, so clear pixels count as much as solid ones. The
// image must have at least one pixel, because the sum is divided by width times height.
Vec3 meanColour(const ImageData& img) {
    Vec3 sum{0.0f};
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            sum += Vec3(img.get(x, y));
        }
    }
    return sum / static_cast<float>(img.width * img.height);
}

} // namespace

TEST(GamePictures, TextureNamesPaintTheGamesPictures) {
    const TexturePainter* paw = texturePainters().find("icon:paw");
    ASSERT_NE(paw, nullptr);
    // Pixels are compared exactly, so the painter must use this size and colour: 128 pixels and
    // opaque white.
    EXPECT_EQ((*paw)().pixels, makePawIcon(128, Vec4{1.0f}).pixels);
    for (int skin = 0; skin < kLeopardSkins; ++skin) {
        const TexturePainter* fur = texturePainters().find("leopard:" + std::to_string(skin));
        ASSERT_NE(fur, nullptr) << skin;
        EXPECT_EQ((*fur)().pixels, makeLeopardSkin(skin).pixels) << skin;
    }
    // Texture names end with the last skin, although makeLeopardSkin itself wraps a number past
    // the end.
    EXPECT_FALSE(texturePainters().contains("leopard:3"));
}

TEST(GamePictures, PawCoversItsPadAndLeavesCornersClear) {
    const Vec4 colour{1.0f, 0.8f, 0.2f, 1.0f};
    const ImageData img = makePawIcon(64, colour);
    ASSERT_TRUE(img.valid());
    float cover = 0.0f;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Summing alpha counts an edge pixel by its share. The limits below allow roughly 614
            // to 1434 fully covered pixels out of 4096.
            cover += img.get(x, y).a;
        }
    }
    cover /= 64.0f * 64.0f;
    EXPECT_GE(cover, 0.15f);
    EXPECT_LE(cover, 0.35f);
    const Vec4 pad = img.get(32, 41);
    EXPECT_NEAR(pad.a, 1.0f, 1e-3f);
    EXPECT_NEAR(pad.g, colour.g, 0.01f);
    EXPECT_EQ(img.get(0, 0).a, 0.0f);
    EXPECT_EQ(img.get(63, 63).a, 0.0f);
}

TEST(GamePictures, LeopardFursDifferAndRepeat) {
    const ImageData pale = makeLeopardSkin(0, 64), golden = makeLeopardSkin(1, 64),
                    dark = makeLeopardSkin(2, 64);
    // The length of the mean colour stands in for brightness, so the pale fur must be half as
    // bright again as the dark one.
    EXPECT_GT(glm::length(meanColour(pale)), 1.5f * glm::length(meanColour(dark)));
    EXPECT_GT(meanColour(golden).r, meanColour(golden).b + 0.2f);
    EXPECT_EQ(makeLeopardSkin(0, 64).pixels, pale.pixels);
    EXPECT_EQ(makeLeopardSkin(kLeopardSkins, 64).pixels, pale.pixels) << "indices wrap";
    // The third argument must change the pattern even when skin and size stay the same.
    EXPECT_NE(makeLeopardSkin(0, 64, 2).pixels, pale.pixels);
}
