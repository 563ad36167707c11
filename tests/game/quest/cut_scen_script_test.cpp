/*
 * Runs the cut-scene dresser in a world fed from the content folder, on two animals that each
 * carry a snow leopard rig on a child object. Each case places a fresh dresser, steps the world
 * once, then reads back the skins, the questmain flag and the log. The choice and the flag are
 * class-wide fields, so the fixture resets them when it ends.
 */
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/model_rig.h"
#include "engine/runtime/content_folder.h"
#include "game/frontend/inapp_script.h"
#include "game/quest/cut_scen_script.h"
#include "game/quest/quest_manager.h"
#include "game/state/class_wide.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Dressing : testing::Test {
    ContentFolder content{PROWL_CONTENT_DIR};
    World world;
    GameObject& mother = world.createObject("Mother");
    GameObject& cub = world.createObject("Cub");
    GameObject& director = world.createObject("Director");

    Dressing() {
        content.provideTo(world);
        for (GameObject* o : {&mother, &cub}) {
            auto& model = world.createObject("Model", &o->transform());
            model.addComponent<ModelRig>().setModel("snow_leopard");
        }
    }
    ~Dressing() override { game::resetClassWideFields(); }
    int skinOf(GameObject& o) { return o.getComponentInChildren<ModelRig>(true)->skin(); }
};

TEST_F(Dressing, TheChosenSkinDressesEveryAnimalAndAMissingOneIsSaid) {
    struct Case {
        int choice;
        int skin; // -1: kept as it was
    };
    // The choice indexes PlayerTextures {2, 0, 1}: choice 0 gives skin 2 and choice 2 gives skin
    // 1. Choice 3 is past the end, so the skin set beforehand stays and the log says so.
    for (const Case c : {Case{0, 2}, Case{1, 0}, Case{2, 1}, Case{3, -1}}) {
        for (GameObject* o : {&mother, &cub}) {
            o->getComponentInChildren<ModelRig>(true)->setSkin(0);
        }
        game::InappScript::count = c.choice;
        game::QuestManager::questmain = false;
        GameObject& scene = world.createObject("Shot");
        auto& dresser = scene.addComponent<game::CutScenScript>();
        dresser.Player = {mother.handle(), cub.handle()};
        dresser.PlayerTextures = {2, 0, 1};
        LogCapture log;
        world.step(0.02f);
        EXPECT_TRUE(game::QuestManager::questmain);
        const int want = c.skin < 0 ? 0 : c.skin;
        EXPECT_EQ(skinOf(mother), want) << c.choice;
        EXPECT_EQ(skinOf(cub), want) << c.choice;
        EXPECT_EQ(log.contains("no skin for choice"), c.skin < 0) << c.choice;
        world.destroy(scene);
    }
}

} // namespace
