// A runtime reads everything from its content folder: scenes, models, clips, animators and layer
// names. Two runtimes in one process, one on the game's content and one on a small folder of its
// own, each see only their own.
#include "engine/animation/animation.h"
#include "engine/animation/animator_controller.h"
#include "engine/animation/clip_set.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_library.h"
#include "engine/render/model_library.h"
#include "engine/render/model_rig.h"
#include "engine/render/render_system.h"
#include "engine/runtime/runtime.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;

namespace {

const std::filesystem::path kSecond =
    std::filesystem::path(PROWL_SOURCE_DIR) / "tests/fixtures/second_content";

RuntimeOptions folder(const std::filesystem::path& root) {
    RuntimeOptions options;
    options.contentRoot = root;
    return options;
}

// A soldier made in code, as a scene would make it.
ModelRig& soldier(World& world) {
    GameObject& o = world.createObject("Soldier");
    o.setActive(false);
    o.addComponent<ModelRig>().model_ = "soldier";
    o.setActive(true);
    return *o.getComponent<ModelRig>();
}

TEST(ContentFolder, EachRuntimeReadsModelsClipsAndLayersFromItsOwnFolder) {
    Runtime game(folder(PROWL_CONTENT_DIR));
    Runtime second(folder(kSecond));
    ASSERT_TRUE(second.loadScene("Parade"));
    GameObject* parading = second.world().find("Soldier");
    ASSERT_NE(parading, nullptr);
    ModelRig* capped = parading->getComponent<ModelRig>();
    ASSERT_NE(capped, nullptr);
    ModelRig& helmeted = soldier(game.world());

    // The folder's soldier wears a cap where the game's wears a helmet.
    EXPECT_NE(capped->part("cap"), nullptr);
    EXPECT_EQ(capped->part("helmet"), nullptr);
    EXPECT_NE(helmeted.part("helmet"), nullptr);
    EXPECT_EQ(helmeted.part("cap"), nullptr);
    EXPECT_EQ(capped->partCount(), helmeted.partCount());
    EXPECT_NE(second.render().meshes().data("model:soldier/cap"), nullptr);
    EXPECT_EQ(game.render().meshes().data("model:soldier/cap"), nullptr);
    EXPECT_NE(game.render().meshes().bounds("model:soldier").size(),
              second.render().meshes().bounds("model:soldier").size());

    // Its clip set has one clip of its own, which the scene plays.
    auto* gameClips = game.world().services().get<ClipLibrary>();
    auto* secondClips = second.world().services().get<ClipLibrary>();
    ASSERT_NE(gameClips, nullptr);
    ASSERT_NE(secondClips, nullptr);
    const auto gameSet = gameClips->get("soldier");
    const auto secondSet = secondClips->get("soldier");
    ASSERT_NE(gameSet, nullptr);
    ASSERT_NE(secondSet, nullptr);
    ASSERT_EQ(secondSet->clips.size(), 1u);
    ASSERT_NE(secondSet->find("Salute"), nullptr);
    EXPECT_FLOAT_EQ(secondSet->find("Salute")->length, 0.75f);
    EXPECT_EQ(gameSet->find("Salute"), nullptr);
    ASSERT_NE(gameSet->find("Walk"), nullptr);
    EXPECT_EQ(secondSet->find("Walk"), nullptr);
    EXPECT_TRUE(parading->getComponent<Animation>()->isPlaying("Salute"));

    // Animators and layer names are the folder's too: it has no animators and a layer of its own.
    auto* gameAnimators = game.world().services().get<AnimatorControllerLibrary>();
    auto* secondAnimators = second.world().services().get<AnimatorControllerLibrary>();
    ASSERT_NE(gameAnimators, nullptr);
    ASSERT_NE(secondAnimators, nullptr);
    EXPECT_NE(gameAnimators->get("cage"), nullptr);
    EXPECT_EQ(secondAnimators->get("cage"), nullptr);
    EXPECT_EQ(second.world().layers().index("Parade"), 1);
    EXPECT_EQ(parading->layer(), 1);
    EXPECT_EQ(game.world().layers().index("Parade"), -1);

    // The game's runtime still has its own models after the other one read its folder.
    EXPECT_NE(soldier(game.world()).part("helmet"), nullptr);
    EXPECT_EQ(game.world().services().get<ModelLibrary>()->root(),
              std::filesystem::path(PROWL_CONTENT_DIR));
}

TEST(ContentFolder, ALibraryLeftOutOfTheWorldIsLoggedAndNothingIsBuilt) {
    World world;
    LogCapture logs;
    GameObject& o = world.createObject("Soldier");
    o.setActive(false);
    o.addComponent<ModelRig>().model_ = "soldier";
    o.addComponent<Animation>().setClipSet("soldier");
    o.setActive(true);
    world.step(0.02f);
    EXPECT_EQ(o.getComponent<ModelRig>()->partCount(), 0u);
    EXPECT_TRUE(logs.contains("no model library in this world"));
    EXPECT_TRUE(logs.contains("no clip library in its world"));
}

} // namespace
