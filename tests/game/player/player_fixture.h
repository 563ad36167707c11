/*
 * Builds a one-cat level on top of PlayerWorld, whose world, physics and input exist before the
 * members here are made. The member initialisers create the objects and components in declaration
 * order, and the constructor body then links them by handle and fills in clip names. A test steers
 * with holdStick() and releaseStick(), steps time with the inherited frame functions, and reads
 * the outcome from speeds(), locomotion() and footprints().
 */
#pragma once

#include "engine/animation/animation.h"
#include "engine/render/model_rig.h"
#include "engine/ui/virtual_joystick.h"
#include "engine/ui/widgets.h"
#include "game/combat/status_c.h"
#include "game/frontend/gameplay.h"
#include "game/hud/gui_functions.h"
#include "game/hud/tutorials.h"
#include "game/player/character_motor_c.h"
#include "game/player/footprint_system.h"
#include "game/player/joystick_event.h"
#include "game/player/player_animation_c.h"
#include "game/player/player_input_controller_c.h"
#include "game/player/stick_steering.h"
#include "game/quest/quest_manager.h"
#include "game/state/keys.h"
#include "player_world.h"

#include <string>

namespace player_test {

// A level with one playable cat: the level driver's object (driver switched off, panels, tutorial),
// the cat with motor, controller and clip set, its model with the big cat's clips and the
// joystick listener, the movement joystick and the footprint trail.
struct PlayerLevel : PlayerWorld {
    engine::GameObject& manager = world.createObject("GameManager");
    game::QuestManager& quest = manager.addComponent<game::QuestManager>();
    game::Tutorials& tutorials = manager.addComponent<game::Tutorials>();
    game::GUIFunctions& gui = manager.addComponent<game::GUIFunctions>();
    game::FootprintSystem& trail = manager.addComponent<game::FootprintSystem>();
    engine::GameObject& eatButton = world.createObject("Eat");
    engine::GameObject& eatBar = world.createObject("EatBAR");
    engine::GameObject& runButton = world.createObject("Runbtn");

    // The feet start 0.05 above the ground box, whose top is at y = 0, so the capsule does not
    // begin inside it.
    engine::GameObject& cat = animal("SnowLeopard", {0, 0.05f, 0});
    game::CharacterMotorC& motor = cat.addComponent<game::CharacterMotorC>();
    game::StatusC& status = cat.addComponent<game::StatusC>();
    game::PlayerAnimationC& clips = cat.addComponent<game::PlayerAnimationC>();
    game::PlayerInputControllerC& control = cat.addComponent<game::PlayerInputControllerC>();
    game::StickSteering& steering = cat.addComponent<game::StickSteering>();
    engine::GameObject& model = world.createObject("Model", &cat.transform());
    // Initialisers run in declaration order, so the model has to stay declared above the clips
    // added to it, and stickObject above stick.
    engine::Animation& animation = addClips(model);
    game::JoystickEvent& listener = model.addComponent<game::JoystickEvent>();
    engine::GameObject& stickObject = world.createObject("Joystick");
    engine::VirtualJoystick& stick = addStick(stickObject);

    // Runs after the member initialisers, so the components already exist, while the tutorial
    // setting is in place before the first frame a test steps.
    explicit PlayerLevel(int tutorialDone = 1) {
        settings.setInt(game::keys::Tutorial, tutorialDone);
        // The count is static and outlives a test, so a choice left by an earlier one is cleared
        // here.
        game::gameplay::count = 0;
        // The disabled quest manager still serves as the holder of the player list and as the
        // target of gui.questM.
        quest.setEnabled(false);
        quest.players = {cat.handle()};
        gui.Eat = eatButton.addComponent<engine::Image>().handle<engine::Image>();
        eatButton.addComponent<engine::Button>();
        gui.EatBAR = eatBar.addComponent<engine::Image>().handle<engine::Image>();
        gui.Runbtn = runButton.addComponent<engine::Image>().handle<engine::Image>();
        gui.questM = quest.handle<game::QuestManager>();
        trail.players = {cat.handle()};
        trail.footprint.target = content.objects().findTemplate("PlayerFootprint");
        cat.setTag("Player");
        status.mainModel = model.handle();
        // locomotion() looks for these same idle, walk and run names, so a rename has to be made
        // in both places.
        clips.idle = "Idle";
        clips.walk = "Walk";
        clips.run = "Run";
        clips.jump = "Jump";
        clips.hurt = "Hurt";
        animation.play("Idle");
    }

    // Static because it runs from a member initialiser, while the level is still under
    // construction, and needs nothing but the object passed in.
    static engine::VirtualJoystick& addStick(engine::GameObject& o) {
        auto& j = o.addComponent<engine::VirtualJoystick>();
        j.name = "Move_Turn_Joystick1";
        j.movementStick = true;
        j.offset = {300, 300};
        return j;
    }

    engine::Vec2 speeds() const { return {stick.xAxis.speed, stick.yAxis.speed}; }

    // Holds the stick with the mouse at a deflection (+y forward) until releaseStick().
    void holdStick(engine::Vec2 axes) {
        const engine::Vec2 screen = input.screenSize();
        const engine::Vec2 c = stick.centre(screen);
        // The radius is scaled to pixels for the current screen, so a deflection of 1 lands on the
        // rim at whatever screen size is set.
        const float r = stick.radius * stick.pixelsPerUnit(screen);
        // Only the first call presses, and it does so at the centre so that the touch begins on
        // the stick. Later calls just drag the pointer that is already down.
        if (!holding_) {
            input.movePointer(c);
            input.pointerDown(0);
            holding_ = true;
        }
        // Forward is subtracted from the pointer's y: axes {0, 1} put it at c.y - r, and {0.5, 0}
        // at c.x + r / 2.
        input.movePointer(c + engine::Vec2(axes.x, -axes.y) * r);
    }
    // Clearing the flag makes the next holdStick() press again from the centre. No frame is
    // stepped here, so the caller has to step one before checking the effect.
    void releaseStick() {
        input.pointerUp(0);
        holding_ = false;
    }
    bool holding_ = false;

    static engine::Animation& addClips(engine::GameObject& o) {
        // Woken once set up, as a loaded model is.
        o.setActive(false);
        o.addComponent<engine::ModelRig>().setModel("snow_leopard");
        auto& a = o.addComponent<engine::Animation>();
        a.setClipSet("big_cat");
        a.setClip("Idle");
        o.setActive(true);
        return a;
    }

    // The locomotion clip left playing once the cross-fades are over ("" for none).
    std::string locomotion() {
        // Ticks the animation alone, so the fades move on by half a second while the cat and the
        // rest of the world stay where they are.
        animation.tick(0.5f);
        std::string playing;
        for (const char* name : {"Idle", "Walk", "Run"}) {
            if (animation.isPlaying(name)) {
                // Clips that still overlap are joined, for example as "Walk+Run", so a comparison
                // with a single name fails and shows the blend.
                playing += playing.empty() ? name : std::string("+") + name;
            }
        }
        return playing;
    }
    // Counts root objects by their clone name, so a print parented under another object would not
    // be included.
    std::size_t footprints() const {
        std::size_t n = 0;
        for (auto* o : world.roots()) {
            n += o->name() == "PlayerFootprint(Clone)" ? 1 : 0;
        }
        return n;
    }
};

} // namespace player_test
