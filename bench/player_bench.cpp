#include "engine/animation/animation_system.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_frame.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/runtime/content_folder.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/virtual_controls.h"
#include "engine/ui/virtual_joystick.h"
#include "engine/ui/widgets.h"
#include "game/hud/gui_functions.h"
#include "game/player/character_motor_c.h"
#include "game/player/footprint_system.h"
#include "game/quest/quest_manager.h"
#include "game/story/vehicle_camera.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The player cat from its template walking circles on a ground box, with its level panels,
// footprints, movement stick and follow camera: everything the player costs in a frame.
struct PlayerScene {
    ContentFolder content{PROWL_CONTENT_DIR};
    PhysicsSystem physics;
    AnimationSystem animation;
    VirtualControls controls;
    World world;
    Input input;
    InputFrame inputFrame{input, InputFrame::Timing::BetweenFrames};
    MemorySettingsStore settings;
    GameObject* cat = nullptr;

    PlayerScene() {
        world.addSystem(&inputFrame);
        physics.attach(world);
        animation.attach(world);
        controls.attach(world);
        world.services().provide<Input>(&input);
        world.services().provide<SettingsStore>(&settings);
        content.provideTo(world);
        settings.setInt("Tutorial", 1);
        GameObject& ground = world.createObject("ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({400, 1, 400});

        GameObject& manager = world.createObject("GameManager");
        auto& quest = manager.addComponent<game::QuestManager>();
        quest.setEnabled(false);
        auto& gui = manager.addComponent<game::GUIFunctions>();
        auto& trail = manager.addComponent<game::FootprintSystem>();
        GameObject& eat = world.createObject("Eat");
        gui.Eat = eat.addComponent<Image>().handle<Image>();
        gui.Runbtn = gui.Eat;

        TemplateRef player;
        player.target = content.objects().findTemplate("PlayerSnowLeopard");
        cat = world.instantiate(player, {0, 0.05f, 0}, Quat(1, 0, 0, 0));
        quest.players = {cat->handle()};
        trail.players = {cat->handle()};
        trail.footprint.target = content.objects().findTemplate("PlayerFootprint");

        GameObject& stick = world.createObject("MoveStick");
        auto& joystick = stick.addComponent<VirtualJoystick>();
        joystick.name = "Move_Turn_Joystick1";
        joystick.movementStick = true;

        GameObject& cam = world.createObject("MainCamera");
        auto& follow = cam.addComponent<game::VehicleCamera>();
        for (Transform* part : cat->transform().child(0).children()) {
            if (part->gameObject().name() == "CameraRig") {
                follow.target = part->gameObject().handle();
            }
        }

        input.pressKey("W");
        input.pressKey("D");
        for (int i = 0; i < 600; ++i) {
            frame(); // walking, marks laid and fading in steady state
        }
    }
    ~PlayerScene() {
        controls.detach(world);
        animation.detach(world);
        physics.detach(world);
        world.removeSystem(&inputFrame);
    }
    void frame() { world.step(kFrame); }
};

} // namespace

// One 60 Hz frame of the walking player: controls, controller, steering, motor on the mover
// (one or two physics steps), clips, footprints, follow camera, and the physics step itself.
static void BM_PlayerFrame(benchmark::State& state) {
    PlayerScene scene;
    for (auto _ : state) {
        scene.frame();
    }
    benchmark::DoNotOptimize(scene.cat->transform().position());
}
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMicrosecond);

// One motor step of the walking cat through the character mover, without the rest of the frame.
static void BM_PlayerMotorStep(benchmark::State& state) {
    PlayerScene scene;
    auto* motor = scene.cat->getComponent<game::CharacterMotorC>();
    motor->inputMoveDirection = scene.cat->transform().forward();
    for (auto _ : state) {
        motor->step(scene.world.time().fixedDeltaTime);
    }
    benchmark::DoNotOptimize(scene.cat->transform().position());
}
BENCHMARK(BM_PlayerMotorStep)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
