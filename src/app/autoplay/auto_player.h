#pragma once

#include "app/autoplay/pilot.h"
#include "engine/core/handle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class GameObject;
class Input;
class World;
} // namespace engine

namespace autoplay {

class ScreenReader;
class WorldReader;

// A player made of code. Each frame it looks at the screen and the world and answers through the
// inputs a person has: a gamepad for moving, sprinting, jumping and biting, and taps of a finger
// on the buttons it sees. It never touches the game's state in any other way.
class AutoPlayer {
public:
    explicit AutoPlayer(engine::World& world);

    // Decides this frame's input and gives it to `input`.
    void play(engine::Input& input);
    // A new scene: forget targets and paths.
    void reset();

    // Lets the animals it fights win (it faces them but never bites), to see a death through.
    void giveIn(bool on) { givingIn_ = on; }
    // Presses the game-over panel's restart when it shows.
    void restartWhenBeaten(bool on) { restart_ = on; }

    // What it was doing last, for the report.
    const std::string& doing() const { return doing_; }
    int recoveries() const { return pilot_.recoveries(); }

private:
    struct Target {
        engine::Vec3 position{0.0f};
        bool animal = false;
        float stopAt = 1.5f;
    };
    // True while it is busy with a button on screen (tapping or about to).
    bool handleButtons(engine::Input& input, const ScreenReader& screen);
    static bool asksForTheDen(const ScreenReader& screen);
    std::optional<Target> chooseTarget(const ScreenReader& screen, const WorldReader& seen);
    Controls approach(const WorldReader& seen, const Target& target, double now);
    void hold(engine::Input& input, const Controls& controls);
    // Notices a chase that gains nothing at full push, and switches to running.
    void feelThePace(float targetDistance, Controls& controls, double now);
    void tap(engine::Input& input, const engine::Vec2& onScreen);
    // The furious attack on an animal the quest asks for, when the HUD offers it: the button,
    // then the marker over the animal; true while that takes the frame (the slow-motion charge
    // included).
    bool useFury(engine::Input& input, const ScreenReader& screen, const WorldReader& seen);

    engine::World& world_;
    Pilot pilot_;
    // The animal it is fighting, kept until it dies or is left behind.
    engine::Handle<engine::GameObject> foe_;
    std::string doing_ = "starting";
    // The button it means to tap, and for how many frames it has seen it.
    std::string watchedButton_;
    int watchedFrames_ = 0;
    bool fingerDown_ = false;
    engine::Vec2 fingerAt_{0.0f};
    float paceFrom_ = 0.0f;
    double paceSince_ = -1.0;
    bool runToggled_ = false;
    // The quest's statement asked for a night at the den.
    bool sleepAsked_ = false;
    double lastRoar_ = -1e9;
    bool givingIn_ = false;
    bool restart_ = false;
    double lastFury_ = -1e9;
    engine::Handle<engine::GameObject> furyPrey_;
    int furyWait_ = 0;
};

} // namespace autoplay
