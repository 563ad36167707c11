#pragma once

#include "engine/audio/audio_clip_ref.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/decode.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/creatures/think_rate.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
}

namespace game {

class StatusC;

// Prey: stands until the player animal comes near, then bolts for a few seconds; a hit pushes
// it back. It never attacks.
class WeakAI : public engine::Component {
public:
    enum class AIState { Moving = 0, Pausing = 1, Idle = 2, Patrol = 3 };

    engine::Handle<engine::GameObject> mainModel;
    engine::Handle<engine::GameObject> followTarget;
    engine::Vec3 runDirection{0.0f};
    int angle = 180;
    float detectRange = 15.0f;
    float lostSight = 100.0f;
    float speed = 4.0f;
    int turnDelay = 4;
    bool allowTurn = false;
    bool useStateMachine = false;
    engine::Handle<engine::Animator> animator;
    std::string movingAnimation, idleAnimation, attackAnimation, hurtAnimation;
    bool flinch = false;
    bool stability = false;
    bool freeze = false;
    engine::Handle<engine::GameObject> attackPoint;
    bool RunningInRange = false;
    AIState followState = AIState::Idle;
    float distance = 0.0f;
    int atk = 0, matk = 0;
    engine::Vec3 knock{0.0f};
    bool cancelAttack = false;
    std::vector<engine::Handle<engine::GameObject>> gos;
    engine::AudioClipRef hurtVoice;

    void start() override;
    void update() override;

    void Flinch(engine::Vec3 dir);
    void randomDirection();
    void FindClosestEnemy();

private:
    engine::Task running();
    engine::Task KnockBack();
    void turnModel(float degrees);
    StatusC* stats();

    engine::Handle<StatusC> stats_;
    // The flight's way in the world, fixed when it starts so turning the model (which may be the
    // animal itself) cannot send it back towards what it flees.
    engine::Vec3 heading_{0.0f};
    // Degrees of flight turns applied to the animal itself when it is its own model.
    float turned_ = 0.0f;
    // Whether it may still be coming down to the ground; every move may take it off an edge.
    bool falling_ = true;
    void moved() { falling_ = true; }
    creatures::ThinkRate thinkRate_;
};

} // namespace game

template <> struct engine::EnumNames<game::WeakAI::AIState> {
    static constexpr std::string_view names[] = {"Moving", "Pausing", "Idle", "Patrol"};
};
