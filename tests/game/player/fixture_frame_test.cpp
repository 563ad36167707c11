/*
 * Plays the same short walk in the test fixture's world and in a real Runtime and compares a
 * digest of both after each frame. Both worlds get the same objects, random seed, frame length and
 * key presses, so a difference in the digests comes from how the two drive a frame. The content
 * services and the seed have to be in place before the scene is built, because the cat and its
 * footprint come from templates.
 */
#include "app/state_digest.h"
#include "engine/content/content_library.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/virtual_joystick.h"
#include "engine/ui/widgets.h"
#include "game/hud/gui_functions.h"
#include "game/player/footprint_system.h"
#include "game/player/joystick_event.h"
#include "game/quest/quest_manager.h"
#include "player_world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The ground box the player fixture starts with.
void buildGround(World& world) {
    // The box is one unit thick with its centre at -0.5, so its top lies at height 0, just under
    // the cat's start at 0.05.
    GameObject& ground = world.createObject("ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({200, 1, 200});
}

// The player cat from its template, with the level panels and trail it reports to and its
// movement stick.
void buildWalk(World& world) {
    auto* content = world.services().get<ContentLibrary>();
    GameObject& manager = world.createObject("GameManager");
    auto& quest = manager.addComponent<game::QuestManager>();
    // Disabled: the scene needs it as a target for the references set below, not as a running
    // quest.
    quest.setEnabled(false);
    auto& gui = manager.addComponent<game::GUIFunctions>();
    auto& trail = manager.addComponent<game::FootprintSystem>();
    trail.footprint.target = content->findTemplate("PlayerFootprint");
    GameObject& eat = world.createObject("Eat");
    gui.Eat = eat.addComponent<Image>().handle<Image>();
    gui.Runbtn = gui.Eat;
    auto& stick = world.createObject("MoveStick").addComponent<VirtualJoystick>();
    // The stick is found by this name in the joystick events, and both worlds need it for the keys
    // to move the cat.
    stick.name = "Move_Turn_Joystick1";
    stick.movementStick = true;
    TemplateRef player;
    player.target = content->findTemplate("PlayerSnowLeopard");
    GameObject* cat = world.instantiate(player, {0, 0.05f, 0}, Quat(1, 0, 0, 0));
    ASSERT_NE(cat, nullptr);
    quest.players = {cat->handle()};
    trail.players = {cat->handle()};
    if (auto* listener = cat->getComponentInChildren<game::JoystickEvent>(true)) {
        listener->footprint = trail.handle<game::FootprintSystem>();
        listener->questM = quest.handle<game::QuestManager>();
    }
}

// What the keys do in frame `i`: walk, then turn while walking, then stop.
void keysOf(Input& input, int i) {
    // Equality rather than a range, so each key is sent once and stays down until released: 40
    // frames straight on, 40 with a turn, and the last 40 of the 120 at rest.
    if (i == 0) {
        input.pressKey("W");
    }
    if (i == 40) {
        input.pressKey("D");
    }
    if (i == 80) {
        input.releaseKey("W");
        input.releaseKey("D");
    }
}

TEST(FixtureFrame, AFixtureWorldPlaysAsTheRuntimeDoes) {
    constexpr int kFrames = 120;
    player_test::PlayerWorld fixture;
    ContentLibrary content{PROWL_CONTENT_DIR};
    // One library serves under two types, as the content lookup that buildWalk makes and as the
    // factory for objects.
    fixture.world.services().provide<ContentLibrary>(&content);
    fixture.world.services().provide<ObjectFactory>(&content);
    fixture.world.random().reseed(3);
    buildWalk(fixture.world);
    const float dt = fixture.world.time().fixedDeltaTime;
    // The fixture writes input between frames; the runtime is fed in its input phase.
    fixture.input.beginFrame(dt);

    MemorySettingsStore store;
    RuntimeOptions options;
    options.settings = &store;
    Runtime runtime(options);
    // Same seed as the fixture above; otherwise any random draw would set the two worlds apart.
    runtime.world().random().reseed(3);
    buildGround(runtime.world());
    buildWalk(runtime.world());
    int frame = 0;
    // Captures the loop counter by reference, so each call sees the frame being played, the same
    // number that the fixture is given directly.
    runtime.setInputFeed([&](Input& input) { keysOf(input, frame); });

    app::StateDigest fixtureDigest(fixture.world, fixture.settings);
    app::StateDigest runtimeDigest(runtime.world(), store);
    for (; frame < kFrames; ++frame) {
        keysOf(fixture.input, frame);
        fixture.frame();
        runtime.frame(dt);
        // Stops at the first frame that differs, since later frames would only repeat the
        // consequences.
        ASSERT_EQ(fixtureDigest(), runtimeDigest()) << "frame " << frame;
    }
    // Two worlds in which nothing happens would agree as well, so the walk itself has to be shown.
    GameObject* walked = runtime.world().findGameObjectWithTag("Player");
    ASSERT_NE(walked, nullptr);
    EXPECT_GT(glm::length(walked->transform().position()), 1.0f) << "the cat never moved";
}

} // namespace
