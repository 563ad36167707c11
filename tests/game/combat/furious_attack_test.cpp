/*
 * Plays the cat's special attack in a loaded level: offering targets, choosing one, charging at
 * it, biting, and handing control back. A choice comes from a tap, from the keyboard or from a
 * direct call to choose, and from then on the attack runs by itself as frames pass. The tests
 * watch its flags together with what it borrows from the level, namely the time scale, the cameras
 * and the interface, because all of these must be returned whether the charge ends in a kill or
 * the prey disappears.
 */
#include "../quest/level_fixture.h"
#include "engine/physics/character_mover.h"
#include "engine/render/camera.h"
#include "game/combat/furious_attack.h"
#include "game/combat/status_c.h"
#include "game/hud/gui_functions.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::Vec3;
using game::FuriousAttack;
using quest_test::Level;

// The level of quest 0 with its interface up, and a deer and a wild dog placed in front of the
// cat where the normal camera sees them.
struct Fury : testing::Test {
    // The other members are references into this level, so it has to be declared, and thus loaded,
    // before them.
    Level level{{{"Tutorial", 1}, {"Quest", 0}}};
    GameObject& cat = level.at("SnowLeopard");
    FuriousAttack& fury = *cat.getComponent<FuriousAttack>();
    GameObject& deer = level.at("meadowAnimals/Deer");
    GameObject* dog = nullptr;

    Fury() {
        level.frame();
        level.seconds(6.0); // the opening flight
        level.world().findObjectOfType<game::GUIFunctions>(true)->hideInfoBox(); // its OK
        place(deer, 9.0f, 0.0f);
        dog = level.world().findByPath("zone1enemies/WildDog");
        // The dog's parent must be active too, since an object under an inactive parent does not
        // take part in the scene.
        dog->transform().parent()->gameObject().setActive(true);
        place(*dog, 12.0f, 4.0f);
        level.frames(4);
    }
    // Offsets are measured along the cat's own forward and right directions, and the height is
    // taken from the cat so that both stand level.
    void place(GameObject& animal, float ahead, float aside) {
        const Vec3 at = cat.transform().position() + cat.transform().forward() * ahead +
                        cat.transform().right() * aside;
        animal.transform().setPosition({at.x, cat.transform().position().y, at.z});
    }
    GameObject& marker(GameObject& animal) {
        return animal.transform().find("target")->gameObject();
    }
    // A finger down and up on the screen where the point is drawn by the normal camera.
    void tap(const Vec3& point) {
        auto* camera = engine::Camera::main(level.world());
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on without the tap having been made.
        ASSERT_NE(camera, nullptr);
        const Vec3 p = camera->worldToScreenPoint(point);
        ASSERT_GT(p.z, 0.0f) << "behind the camera";
        const engine::Vec2 size = level.runtime->input().screenSize();
        // The camera and the input can have different screen sizes, so the point is rescaled. Its
        // height is also flipped, as the camera counts upward from the bottom and touches count
        // downward from the top: on screens of equal height 600, a point at 450 is touched at 150.
        const engine::Vec2 at{p.x * size.x / static_cast<float>(camera->screenSize().x),
                              size.y - p.y * size.y / static_cast<float>(camera->screenSize().y)};
        // Down and up are fed in separate frames so that the game sees a complete tap. Clearing
        // the feed afterwards keeps the touch from repeating in later frames.
        level.runtime->setInputFeed([at](engine::Input& in) { in.touchDown(7, at); });
        level.frame();
        level.runtime->setInputFeed([at](engine::Input& in) { in.touchUp(7, at); });
        level.frame();
        level.runtime->setInputFeed(nullptr);
    }
    engine::Camera& mainCamera() { return *level.at("MainCamera").getComponent<engine::Camera>(); }
    GameObject& actionCamera() { return level.at("SnowLeopard/ActionCamera"); }
};

TEST_F(Fury, ATapOnAMarkerChargesInSlowMotionBitesTwiceAndKills) {
    const int deerLeft = level.qm().Amount->at(0);
    tap(marker(deer).transform().position());
    EXPECT_FALSE(fury.rotate) << "nothing is chosen before the attack is offered";

    fury.showTargets();
    EXPECT_TRUE(marker(deer).activeSelf());
    EXPECT_TRUE(marker(*dog).activeSelf());
    tap(cat.transform().position() + cat.transform().forward() * 3.0f - Vec3(0, 0.5f, 0));
    EXPECT_FALSE(fury.rotate) << "a tap on the ground keeps the offer open";
    EXPECT_TRUE(fury.enableAttack);

    tap(marker(deer).transform().position());
    ASSERT_TRUE(fury.rotate);
    EXPECT_EQ(fury.PreyObject.get(), &deer);
    EXPECT_EQ(level.world().time().timeScale, 0.5f);
    EXPECT_TRUE(actionCamera().activeSelf());
    EXPECT_FALSE(mainCamera().enabled());
    EXPECT_FALSE(marker(deer).activeSelf());
    EXPECT_FALSE(marker(*dog).activeSelf());
    EXPECT_FALSE(level.shown("canvas/Joystick1")) << "the level interface is hidden";
    tap(dog->transform().position() + Vec3(0, 1, 0));
    EXPECT_EQ(fury.PreyObject.get(), &deer) << "a second tap changes nothing";

    // 14 units a second of game time: quicker than the deer bolting at 7.
    const Vec3 from = cat.transform().position();
    level.seconds(0.25);
    // At 14 units a second a quarter second covers 3.5 units; the half unit of slack allows for
    // the start of the charge.
    EXPECT_GT(glm::distance(cat.transform().position(), from), 14.0f * 0.25f - 0.5f);
    // The frame limit keeps a charge that never arrives from hanging the test; the ASSERT below
    // then reports it.
    for (int i = 0; i < 200 && fury.run; ++i) {
        level.frame();
    }
    ASSERT_FALSE(fury.run) << "within reach, biting";
    EXPECT_LE(glm::distance(cat.transform().position(), deer.transform().position()), 3.2f);
    EXPECT_EQ(level.world().time().timeScale, 0.5f) << "the bites are slow too";
    level.seconds(0.65);
    // The prey is destroyed by now, so it is looked up by path and the fixture's reference is no
    // longer used.
    EXPECT_EQ(level.world().findByPath("meadowAnimals/Deer"), nullptr);
    EXPECT_EQ(level.qm().Amount->at(0), deerLeft - 1) << "the kill counts";
    EXPECT_EQ(level.world().time().timeScale, 1.0f);
    EXPECT_FALSE(actionCamera().activeSelf());
    EXPECT_TRUE(mainCamera().enabled());
    EXPECT_TRUE(level.shown("furyCanvas/BiteImage"));
    EXPECT_TRUE(level.shown("canvas/Joystick1"));
    level.seconds(1.1);
    EXPECT_FALSE(level.shown("furyCanvas/BiteImage"));
}

TEST_F(Fury, APreyGoneDuringTheChargeEndsItWithoutAKill) {
    // At 30 units the charge cannot finish in the 0.3 seconds below, which cover about 4 units, so
    // the deer is removed while the cat is still running.
    place(deer, 30.0f, 0.0f);
    level.frame();
    fury.showTargets();
    // choose accepts the marker here and the animal itself in the next test.
    ASSERT_TRUE(fury.choose(&marker(deer)));
    level.seconds(0.3);
    ASSERT_TRUE(fury.rotate);
    const int deerLeft = level.qm().Amount->at(0);
    level.world().destroy(deer);
    level.frames(2);
    EXPECT_FALSE(fury.rotate);
    EXPECT_EQ(level.world().time().timeScale, 1.0f);
    EXPECT_TRUE(mainCamera().enabled());
    EXPECT_FALSE(actionCamera().activeSelf());
    EXPECT_TRUE(level.shown("canvas/Joystick1"));
    EXPECT_EQ(level.qm().Amount->at(0), deerLeft);
    EXPECT_FALSE(level.shown("furyCanvas/BiteImage"));
}

TEST_F(Fury, APreyWithinReachIsBittenAtOnce) {
    // 2 units is already inside the biting distance, so the run must end on its first frame with
    // the cat almost unmoved.
    place(deer, 2.0f, 0.0f);
    level.frame();
    fury.showTargets();
    ASSERT_TRUE(fury.choose(&deer));
    const Vec3 from = cat.transform().position();
    level.frame();
    EXPECT_FALSE(fury.run);
    EXPECT_LT(glm::distance(cat.transform().position(), from), 0.3f);
}

// Keys: F offers and confirms, Tab moves the highlight; the offer waits while an opening has the
// cat.
TEST_F(Fury, AKeyboardPlayerOffersCyclesAndConfirms) {
    cat.setTag("Dragable"); // as an opening leaves it
    level.frameWithKey("F");
    EXPECT_FALSE(fury.enableAttack);
    cat.setTag("Player");
    level.frameWithKey("F");
    ASSERT_TRUE(fury.enableAttack);
    ASSERT_GE(fury.Enemies.size(), 2u);
    EXPECT_EQ(fury.highlighted, 0);
    const auto wanted = std::find_if(fury.Enemies.begin(), fury.Enemies.end(),
                                     [&](const auto& e) { return e.get() == dog; });
    ASSERT_NE(wanted, fury.Enemies.end());
    // The order of Enemies is not assumed. The dog's index is the number of Tab presses needed,
    // because the highlight starts at 0 and each press moves it by one; at index 0 no press is
    // made.
    const int steps = static_cast<int>(wanted - fury.Enemies.begin());
    for (int i = 0; i < steps; ++i) {
        level.frameWithKey("Tab");
    }
    EXPECT_EQ(fury.highlighted, steps);
    EXPECT_GT(marker(*dog).transform().localScale().x, 1.0f) << "the highlighted marker stands out";
    level.frameWithKey("F");
    EXPECT_TRUE(fury.rotate);
    EXPECT_EQ(fury.PreyObject.get(), dog);
}

} // namespace
