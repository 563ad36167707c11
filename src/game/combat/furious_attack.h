#pragma once

#include "engine/audio/audio_clip_ref.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"
#include "engine/ui/virtual_signal.h"
#include "game/state/level_events.h"

#include <string>
#include <vector>

namespace game {

class StatusC;

// The furious bite: offered by the level driver, it marks every hostile animal as a target; the
// player taps or clicks one (or, on a keyboard or pad, cycles the markers and confirms), and the
// cat charges it in slow motion under an orbiting action camera, bites twice and kills it.
//
// Keys: F offers the attack and confirms the highlighted prey, Tab highlights the next one.
// Pad: D-pad up offers and confirms, D-pad right and left highlight the next and previous.
class FuriousAttack : public engine::Component {
public:
    engine::Handle<engine::GameObject> mainModel;
    std::vector<engine::Handle<engine::GameObject>> Enemies;
    engine::Handle<engine::GameObject> ActionCamera;
    std::vector<engine::Handle<engine::GameObject>> Cams{3};
    std::vector<engine::Handle<engine::GameObject>> players{3};
    engine::Handle<engine::GameObject> player;
    std::string running = "Run";
    std::string attack = "Attack";
    engine::Handle<engine::GameObject> MainCam;
    engine::Handle<engine::GameObject> biteImage;
    engine::Handle<StatusC> statusC;
    engine::Handle<engine::GameObject> PreyObject;
    float speed = 10.0f;
    bool enableAttack = false;
    bool run = true;
    bool rotate = false;
    bool startFollow = true;
    engine::Handle<LevelEvents> questM;
    engine::AudioClipRef chargeVoice = "roar";
    engine::AudioClipRef biteVoice = "bite";
    // A charge that cannot reach its prey (a rock in the way) gives up after this much game time.
    float giveUpAfter = 8.0f;
    // The marker a keyboard or pad player would confirm, as an index of Enemies.
    int highlighted = -1;

    static constexpr float kChargeSpeed = 14.0f;
    static constexpr float kBiteReach = 3.0f;
    static constexpr float kOrbitDegreesPerSecond = 70.0f;

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Collects every "Enemy" and shows its child named "target".
    void showTargets();
    // Takes the object (or the animal it belongs to) as the prey when the attack is offered.
    bool choose(engine::GameObject* picked);

private:
    void findPlayer();
    bool offerPressed() const;
    bool offerAllowed() const;
    void keysAndPad();
    void highlight(int index);
    void hideTargets();
    void charge();
    void endCharge();
    void setActionFieldOfView(float degrees);
    void setMainCamera(bool shown);
    engine::Task biteSequence();

    engine::Connection touchStart_;
    float charged_ = 0.0f;
};

} // namespace game
