#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/virtual_signal.h"
#include "game/state/class_wide.h"

#include <string>

namespace engine {
class Animation;
}

namespace game {

class FootprintSystem;
class LevelEvents;

// On the object that holds a player model's clips: walk, run and idle clips, footstep sounds and
// footprints from the movement joystick's notifications.
class JoystickEvent : public engine::Component {
public:
    // Which locomotion clip the joystick last started; shared by every player model.
    static inline ClassWide<bool> walk{false};
    static inline ClassWide<bool> Run{false};
    // A push below this (in |vertical|) is a light one.
    static constexpr float kFullPush = 0.5f;
    static constexpr float kLightRunSpeed = 0.7f;

    engine::Handle<FootprintSystem> footprint;
    engine::Handle<LevelEvents> questM;
    bool isJumping = false;
    bool iseating = false;
    bool tutorial = false;
    bool tutorial1 = false;
    engine::Handle<engine::GameObject> Walksound;
    engine::Handle<engine::GameObject> Runsound;

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void onJoystickMove(const std::string& joystick, engine::Vec2 axes);
    void onJoystickRelease(const std::string& joystick);

private:
    void crossFade(const char* clip);
    void sounds(bool walking, bool runningSound);
    // Starts the run or the walk: its clip, its footstep sound and its flag.
    void gait(bool running);
    void footprints(const char* state);
    void findFootprints();
    engine::Task tutorialOkLater();

    engine::Connection moved_, released_;
};

} // namespace game
