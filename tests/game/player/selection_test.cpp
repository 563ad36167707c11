/*
 * Covers choosing an animal, dressing it in a skin, placing it at a spawn point and walking the
 * demon, each in the small PlayerWorld level. The selection and skin choices are static counts
 * that the tests set directly before stepping frames, and they outlive a test, so they are set
 * back to zero afterwards. Where a missing object should be reported, a log capture is created
 * before the level so that it covers the level's whole life.
 */
#include "engine/render/model_rig.h"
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

// The nine objects lie in one flat list: animals at 0 to 2, joysticks at 3 to 5 and cameras at 6
// to 8. Index i therefore belongs to set i % 3, which the tests use to tell which objects should
// be shown.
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
    // Starts paused to show that applying the selection also sets the time scale back to 1.
    world.setTimeScale(0.0f);
    frame();
    EXPECT_EQ(world.time().timeScale, 1.0f);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // With a count of 2, the objects at 2, 5 and 8 are active and the other six are not.
        EXPECT_EQ(objects[i]->activeSelf(), i % 3 == 2) << objects[i]->name();
    }
    EXPECT_EQ(&active.getActivePlayer(), objects[2]);
}

TEST_F(Selection, DisableWaitsHalfASecondOfGameTime) {
    frame();
    // Index 3 is the first joystick, which belongs to the set shown for a count of 0.
    GameObject& stick = *objects[3];
    active.disable();
    world.setTimeScale(0.0f);
    frames(100);
    EXPECT_TRUE(stick.activeSelf()) << "paused: still waiting";
    world.setTimeScale(1.0f);
    // The paused frames add nothing to the wait, so 0.4 s is still too early, and the 0.2 s that
    // follow bring it to 0.6 s, past the half second.
    seconds(0.4f);
    EXPECT_TRUE(stick.activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(stick.activeSelf());
    active.enableComponents();
    // No frame is stepped in between, so enabling has to take effect within the call.
    EXPECT_TRUE(stick.activeSelf());
}

TEST(Skins, ChosenSkinForAllSecondModelWearsSkinOneBeforeTheTutorial) {
    for (int tutorial : {0, 1}) {
        player_test::PlayerWorld level;
        level.settings.setInt(game::keys::Tutorial, tutorial);
        game::InappScript::count = 2;
        auto& setting = level.world.createObject("Skins").addComponent<game::MainPllayerSetting>();
        std::vector<ModelRig*> rigs;
        for (int i = 0; i < 3; ++i) {
            GameObject& animal = level.world.createObject("Animal" + std::to_string(i));
            GameObject& model = level.world.createObject("Model", &animal.transform());
            auto& rig = model.addComponent<ModelRig>();
            rig.setModel("snow_leopard");
            rigs.push_back(&rig);
            // The list holds the animal while the rig sits on its child model, so the setting has
            // to look below the object it is given.
            setting.Player.push_back(animal.handle());
        }
        level.frame();
        EXPECT_EQ(rigs[0]->skin(), 2);
        // Before the tutorial is done the second model wears skin 1 despite the chosen 2. Its
        // neighbours take the chosen skin in both passes.
        EXPECT_EQ(rigs[1]->skin(), tutorial == 0 ? 1 : 2);
        EXPECT_EQ(rigs[2]->skin(), 2);
    }
    game::InappScript::count = 0;
}

TEST(Skins, AModelWithoutRigIsNamedInTheLog) {
    LogCapture log;
    player_test::PlayerWorld level;
    auto& setting = level.world.createObject("Skins").addComponent<game::MainPllayerSetting>();
    // This object has neither a rig nor a child that could carry one, and the log line must give
    // its name.
    setting.Player.push_back(level.world.createObject("Bare").handle());
    level.frame();
    EXPECT_TRUE(log.contains("Bare has no ModelRig"));
}

TEST(SpawnPoint, MovesThePlayerThereOrLeavesItWithALogLine) {
    for (bool present : {true, false}) {
        LogCapture log;
        player_test::PlayerWorld level;
        GameObject& cat = level.animal("cat", {1, 0, 1});
        cat.setTag("Player");
        auto& status = cat.addComponent<game::StatusC>();
        // The spawn point is found by this name, so it has to match the object created below for
        // the first pass.
        status.spawnPointName = "Den";
        if (present) {
            GameObject& den = level.world.createObject("Den");
            den.transform().setPosition({20, 3, -4});
            den.transform().setRotation(eulerDegrees({0, 45, 0}));
        }
        level.world.createObject("Spawn").addComponent<game::SpawnPlayerC>();
        level.frame();
        if (present) {
            // The den lies 3 units above the ground box, so the check shows that its height is
            // taken over along with its place and heading.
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
    // Lets the demon drop the last 0.05 and come to rest before its start position is read.
    level.frames(20);
    const float x0 = demon.transform().position().x;
    for (int i = 0; i < 50; ++i) {
        // Holding is reported again before each frame. Fifty frames cover 0.7 units, which is
        // 0.014 a frame.
        walker.onTouchDown(0, &right);
        level.frame();
    }
    EXPECT_NEAR(demon.transform().position().x - x0, 0.7f, 0.02f);
    EXPECT_NEAR(demon.transform().eulerAngles().y, 90.0f, 0.01f);
    walker.onTouchUp(0, &right);
    // Read before another frame runs, so even one more step of 0.014 would break the 0.001
    // tolerance below.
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
    // The touch sets the upward speed at once, before a frame is stepped.
    EXPECT_EQ(walker.moveDirection.y, game::DemonController::kJumpSpeed);
    level.frames(10);
    EXPECT_GT(demon.transform().position().y, y0 + 0.3f);
    // No frame runs between this reading and the second touch, so only the touch itself could
    // change the value.
    const float vy = walker.moveDirection.y;
    walker.onTouchStart(0, &up);
    EXPECT_EQ(walker.moveDirection.y, vy) << "no jump in the air";
}

TEST(Demon, WithoutTheDemonEachFrameReportsIt) {
    LogCapture log;
    player_test::PlayerWorld level;
    level.world.createObject("Touch").addComponent<game::DemonController>();
    level.frames(3);
    // Three frames give three lines, so the report is repeated and not limited to the first frame.
    EXPECT_EQ(log.count("controller is not assigned"), 3u);
}

} // namespace
