/*
 * Runs the registered "texture" check over names it must accept, where the message is empty, and
 * names it must refuse, where the message quotes the name.
 */
#include "engine/core/log.h"
#include "engine/core/name_checks.h"
#include "engine/core/world.h"
#include "engine/render/generate/image_data.h"
#include "engine/render/model_library.h"
#include "engine/render/texture_painters.h"

#include <gtest/gtest.h>

using namespace engine;

// Content may name only textures the library paints itself.
TEST(TextureNameCheck, AcceptsPaintedNamesOnly) {
    const NameChecks::Check* check = NameChecks::instance().find("texture");
    ASSERT_NE(check, nullptr);
    // Registered before the check runs, so "namecheck:fur" passes while "namecheck:scales", which
    // has the same prefix but no painter here, is refused.
    texturePainters().add("namecheck:fur", [] { return ImageData(); });
    ModelLibrary models(PROWL_CONTENT_DIR);
    World world;
    world.services().provide<ModelLibrary>(&models);
    GameObject& image = world.createObject("Image");
    LogCapture quiet; // an unknown model is logged as it is looked for
    for (const char* good :
         {"", "white", "icon:circle", "namecheck:fur", "skin:snow_leopard:golden"}) {
        EXPECT_EQ((*check)(good, image), "") << good;
    }
    // Near misses of the good names: "skin:snow_leopard" lacks the last part that
    // "skin:snow_leopard:golden" has.
    for (const char* bad :
         {"icon_bear", "icon:hexagon", "namecheck:scales", "skin:snow_leopard:plaid",
          "skin:no_such_model:golden", "skin:snow_leopard"}) {
        EXPECT_NE((*check)(bad, image).find(std::string("no texture '") + bad + "'"),
                  std::string::npos)
            << bad;
    }
}
