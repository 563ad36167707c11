#include "engine/render/mesh_renderer.h"
#include "game/combat/status_c.h"
#include "game/frontend/gameplay.h"
#include "game/frontend/inapp_script.h"
#include "game/player/demon_controller.h"
#include "game/player/dogsactive.h"
#include "game/player/main_pllayer_setting.h"
#include "game/player/spawn_player_c.h"
#include "game/state/keys.h"
#include "player_world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Selection : testing::Test, player_test::PlayerWorld {
    game::dogsactive& active = world.createObject("GameManager").addComponent<game::dogsactive>();
    std::vector<GameObject*> objects;
    Selection() {
        for (const char* kind : {"Animal", "Joystick", "Camera"}) {
            for (int i = 0; i < 3; ++i) {
                objects.push_back(&world.createObject(kind + std::to_string(i)));
            }
        }
        for (int i = 0; i < 3; ++i) {
            active.germanshepherds.push_back(objects[static_cast<std::size_t>(i)]->handle());
            active.joysticks.push_back(objects[static_cast<std::size_t>(3 + i)]->handle());
            active.cams.push_back(objects[static_cast<std::size_t>(6 + i)]->handle());
        }
    }
    ~Selection() override { game::gameplay::count = 0; }
};

TEST_F(Selection, IndexTwoShowsOnlyTheThirdSet) {
    game::gameplay::count = 2;
    world.setTimeScale(0.0f);
    frame();
    EXPECT_EQ(world.time().timeScale, 1.0f);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_EQ(objects[i]->activeSelf(), i % 3 == 2) << objects[i]->name();
    }
    EXPECT_EQ(&active.getActivePlayer(), objects[2]);
}

TEST_F(Selection, DisableWaitsHalfASecondOfGameTime) {
    frame();
    GameObject& stick = *objects[3];
    active.disable();
    world.setTimeScale(0.0f);
    frames(100);
    EXPECT_TRUE(stick.activeSelf()) << "paused: still waiting";
    world.setTimeScale(1.0f);
    seconds(0.4f);
    EXPECT_TRUE(stick.activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(stick.activeSelf());
    active.enableComponents();
    EXPECT_TRUE(stick.activeSelf());
}

MaterialSpec textured(const std::string& texture) {
    MaterialSpec m;
    m.texture = texture;
    return m;
}

// A model with a furred body part and plain-coloured eyes.
GameObject& furredModel(World& world, const std::string& name) {
    GameObject& root = world.createObject(name);
    GameObject& body = world.createObject("body", &root.transform());
    body.addComponent<MeshRenderer>().setMaterials({textured("leopard:0")});
    GameObject& eye = world.createObject("eye", &body.transform());
    eye.addComponent<MeshRenderer>().setMaterials({MaterialSpec()});
    return root;
}

std::string furOf(GameObject& model) {
    return model.transform()
        .child(0)
        .gameObject()
        .getComponent<MeshRenderer>()
        ->currentMaterial()
        .texture;
}

TEST(Skins, ChosenSkinForAllSecondModelWearsSkinOneBeforeTheTutorial) {
    for (int tutorial : {0, 1}) {
        player_test::PlayerWorld level;
        level.settings.setInt(game::keys::Tutorial, tutorial);
        game::InappScript::count = 2;
        auto& setting = level.world.createObject("Skins").addComponent<game::MainPllayerSetting>();
        std::vector<GameObject*> models;
        for (int i = 0; i < 3; ++i) {
            models.push_back(&furredModel(level.world, "Model" + std::to_string(i)));
            setting.Player.push_back(models.back()->handle());
        }
        for (int i = 0; i < 3; ++i) {
            setting.PlayerTextures.push_back(textured("leopard:" + std::to_string(i)));
        }
        level.frame();
        EXPECT_EQ(furOf(*models[0]), "leopard:2");
        EXPECT_EQ(furOf(*models[1]), tutorial == 0 ? "leopard:1" : "leopard:2");
        EXPECT_EQ(furOf(*models[2]), "leopard:2");
        const auto* eye =
            models[0]->transform().child(0).child(0).gameObject().getComponent<MeshRenderer>();
        EXPECT_EQ(eye->currentMaterial().texture, "") << "plain parts keep their colour";
    }
    game::InappScript::count = 0;
}

TEST(SpawnPoint, MovesThePlayerThereOrLeavesItWithALogLine) {
    for (bool present : {true, false}) {
        LogCapture log;
        player_test::PlayerWorld level;
        GameObject& cat = level.animal("cat", {1, 0, 1});
        cat.setTag("Player");
        auto& status = cat.addComponent<game::StatusC>();
        status.spawnPointName = "Den";
        if (present) {
            GameObject& den = level.world.createObject("Den");
            den.transform().setPosition({20, 3, -4});
            den.transform().setRotation(eulerDegrees({0, 45, 0}));
        }
        level.world.createObject("Spawn").addComponent<game::SpawnPlayerC>();
        level.frame();
        if (present) {
            EXPECT_NEAR(glm::distance(cat.transform().position(), Vec3(20, 3, -4)), 0.0f, 0.2f);
            EXPECT_NEAR(cat.transform().eulerAngles().y, 45.0f, 0.01f);
        } else {
            EXPECT_NEAR(glm::distance(cat.transform().position(), Vec3(1, 0, 1)), 0.0f, 0.2f);
            EXPECT_TRUE(log.contains("no spawn point \"Den\""));
        }
    }
}

TEST(Demon, HoldingRightWalksAtSevenTenthsReleaseStopsNextFrame) {
    player_test::PlayerWorld level;
    GameObject& demon = level.animal("demon", {0, 0.05f, 0});
    auto& walker = level.world.createObject("Touch").addComponent<game::DemonController>();
    GameObject& right = level.world.createObject("Right");
    level.frames(20);
    const float x0 = demon.transform().position().x;
    for (int i = 0; i < 50; ++i) {
        walker.onTouchDown(0, &right);
        level.frame();
    }
    EXPECT_NEAR(demon.transform().position().x - x0, 0.7f, 0.02f);
    EXPECT_NEAR(demon.transform().eulerAngles().y, 90.0f, 0.01f);
    walker.onTouchUp(0, &right);
    const float x1 = demon.transform().position().x;
    level.frames(10);
    EXPECT_NEAR(demon.transform().position().x, x1, 1e-3f);
}

TEST(Demon, UpJumpsOnlyFromTheGround) {
    player_test::PlayerWorld level;
    GameObject& demon = level.animal("demon", {0, 0.05f, 0});
    auto& walker = level.world.createObject("Touch").addComponent<game::DemonController>();
    GameObject& up = level.world.createObject("Up");
    level.frames(20);
    const float y0 = demon.transform().position().y;
    walker.onTouchStart(0, &up);
    EXPECT_EQ(walker.moveDirection.y, game::DemonController::kJumpSpeed);
    level.frames(10);
    EXPECT_GT(demon.transform().position().y, y0 + 0.3f);
    const float vy = walker.moveDirection.y;
    walker.onTouchStart(0, &up);
    EXPECT_EQ(walker.moveDirection.y, vy) << "no jump in the air";
}

TEST(Demon, WithoutTheDemonEachFrameReportsIt) {
    LogCapture log;
    player_test::PlayerWorld level;
    level.world.createObject("Touch").addComponent<game::DemonController>();
    level.frames(3);
    EXPECT_EQ(log.count("controller is not assigned"), 3u);
}

} // namespace
