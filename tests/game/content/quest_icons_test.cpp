// Every picture the scenes and templates name can be painted, and the quest icons and the
// player's paw print are shapes on clear squares. With PROWL_ICON_SHEET=<file.png> set, the
// icons are also written side by side on light and dark panels, to look at.
#include "engine/render/model_library.h"
#include "engine/render/screenshot.h"
#include "engine/render/texture_library.h"
#include "engine/render/texture_painters.h"
#include "game/content/pictures.h"
#include "game/content/quest_icons.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

using namespace engine;
using namespace game;

namespace {

// Every string under a key that names a texture, anywhere in the document.
void collectTextureNames(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            if ((key == "sprite" || key == "texture" || key == "image") && value.is_string()) {
                out.insert(value.get<std::string>());
            } else {
                collectTextureNames(value, out);
            }
        }
    } else if (j.is_array()) {
        for (const auto& value : j) {
            collectTextureNames(value, out);
        }
    }
}

// What the game's texture library paints, "skin:" names from the content's own models.
bool canPaint(const std::string& name) {
    static ModelLibrary models(PROWL_CONTENT_DIR);
    return TextureLibrary::paints(name, &models);
}

float alphaShare(const ImageData& img, int x0, int y0, int x1, int y1, float above) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            count += img.get(x, y).a > above ? 1 : 0;
        }
    }
    return static_cast<float>(count) / static_cast<float>((x1 - x0) * (y1 - y0));
}

void writeContactSheet(const std::string& path) {
    constexpr int kCell = 112, kBig = 96, kSmall = 48;
    const std::vector<std::string>& names = questIconNames();
    const int columns = static_cast<int>(names.size()) + 1;
    ImageData sheet(columns * kCell, 4 * kCell, Vec4{0.0f});
    const Vec4 panels[2] = {{0.86f, 0.86f, 0.82f, 1.0f}, {0.16f, 0.17f, 0.2f, 1.0f}};
    for (int row = 0; row < 4; ++row) {
        for (int y = row * kCell; y < (row + 1) * kCell; ++y) {
            for (int x = 0; x < sheet.width; ++x) {
                sheet.set(x, y, panels[row % 2]);
            }
        }
    }
    auto stamp = [&](const ImageData& img, int left, int top) {
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const Vec4 c = img.get(x, y);
                sheet.blend(left + x, top + y, Vec4{Vec3(c), 1.0f}, c.a);
            }
        }
    };
    for (int row = 0; row < 4; ++row) {
        const int size = row < 2 ? kBig : kSmall;
        for (int i = 0; i < columns; ++i) {
            const ImageData img = i < static_cast<int>(names.size())
                                      ? makeQuestIcon(names[static_cast<std::size_t>(i)], size)
                                      : makeFootprintTexture(size);
            stamp(img, i * kCell + (kCell - size) / 2, row * kCell + (kCell - size) / 2);
        }
    }
    ASSERT_TRUE(writePng(path, sheet)) << path;
}

} // namespace

TEST(GamePictureNames, EveryTextureASceneOrTemplateNamesCanBePainted) {
    std::set<std::string> missing;
    int files = 0;
    for (const char* folder : {"scenes", "templates"}) {
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(PROWL_CONTENT_DIR) / folder)) {
            if (entry.path().extension() != ".json") {
                continue;
            }
            ++files;
            std::ifstream in(entry.path());
            const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
            ASSERT_FALSE(doc.is_discarded()) << entry.path();
            std::set<std::string> names;
            collectTextureNames(doc, names);
            for (const std::string& name : names) {
                if (!canPaint(name)) {
                    missing.insert(entry.path().filename().string() + ": " + name);
                }
            }
        }
    }
    EXPECT_GT(files, 10);
    for (const std::string& m : missing) {
        ADD_FAILURE() << "nothing paints " << m;
    }
    EXPECT_FALSE(canPaint("icon_unicorn"));
    EXPECT_FALSE(canPaint("skin:snow_leopard:polka"));
}

TEST(QuestIcons, EachIsAnOutlinedShapeOnAClearSquare) {
    const std::vector<std::string>& names = questIconNames();
    ASSERT_EQ(names.size(), 10u);
    std::vector<ImageData> icons;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const TexturePainter* painter = texturePainters().find(name);
        ASSERT_NE(painter, nullptr);
        EXPECT_EQ((*painter)().pixels, makeQuestIcon(name).pixels);
        const ImageData img = makeQuestIcon(name, 64);
        ASSERT_EQ(img.width, 64);
        // Corners clear, the middle mostly solid, the whole a fair share of the square.
        for (const auto& [x, y] : {std::pair{0, 0}, {60, 0}, {0, 60}, {60, 60}}) {
            EXPECT_EQ(alphaShare(img, x, y, x + 4, y + 4, 0.0f), 0.0f) << x << "," << y;
        }
        EXPECT_GE(alphaShare(img, 22, 22, 42, 42, 0.9f), 0.5f);
        const float cover = alphaShare(img, 0, 0, 64, 64, 0.5f);
        EXPECT_GT(cover, 0.2f);
        EXPECT_LT(cover, 0.8f);
        // Light fill inside a dark outline, so it reads on light and dark panels alike.
        int light = 0, dark = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const Vec4 c = img.get(x, y);
                light += c.a > 0.9f && c.r > 0.9f ? 1 : 0;
                dark += c.a > 0.9f && c.r < 0.2f ? 1 : 0;
            }
        }
        EXPECT_GT(light, 64 * 64 / 8);
        EXPECT_GT(dark, 64 * 4);
        icons.push_back(img);
    }
    // No two animals share a shape: their masks differ over a good part of the square.
    for (std::size_t a = 0; a < icons.size(); ++a) {
        for (std::size_t b = a + 1; b < icons.size(); ++b) {
            int differ = 0;
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    differ += (icons[a].get(x, y).a > 0.5f) != (icons[b].get(x, y).a > 0.5f);
                }
            }
            EXPECT_GT(differ, 64 * 64 / 12) << names[a] << " vs " << names[b];
        }
    }
    EXPECT_FALSE(makeQuestIcon("icon_unicorn").valid());
    EXPECT_EQ(makeQuestIcon("icon_bear", 1).width, 16) << "sizes are clamped";
    if (const char* sheet = std::getenv("PROWL_ICON_SHEET")) {
        writeContactSheet(sheet);
    }
}

TEST(QuestIcons, FootprintIsASoftWhitePawPrint) {
    const TexturePainter* painter = texturePainters().find("footprint:paw");
    ASSERT_NE(painter, nullptr);
    const ImageData img = (*painter)();
    ASSERT_EQ(img.width, 64);
    EXPECT_EQ(img.pixels, makeFootprintTexture(64).pixels);
    // Main pad below the middle, toes above it, clear between the pads and at the corners.
    EXPECT_GT(img.get(32, 43).a, 0.95f);
    EXPECT_GT(img.get(26, 16).a, 0.8f);
    EXPECT_GT(img.get(38, 16).a, 0.8f);
    EXPECT_LT(img.get(32, 12).a, 0.2f);
    EXPECT_EQ(alphaShare(img, 0, 0, 64, 6, 0.0f), 0.0f);
    EXPECT_EQ(img.get(32, 43).r, 1.0f);
    // Soft edges: a real band of part-covered pixels, not a one-pixel rim.
    int part = 0, solid = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float a = img.get(x, y).a;
            part += a > 0.05f && a < 0.95f ? 1 : 0;
            solid += a >= 0.95f ? 1 : 0;
        }
    }
    EXPECT_GT(solid, 200);
    EXPECT_GT(part, solid / 2);
}
