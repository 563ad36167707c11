#pragma once

#include "engine/audio/audio_clip_ref.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/decode.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/template_ref.h"
#include "game/creatures/think_rate.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
}

namespace game {

class StatusC;

// A hostile animal: waits until the player animal or a companion comes near (or it is hurt),
// chases it, strikes at striking distance in a fixed rhythm, flinches when hit and gives up far
// away. In flee mode it runs from its target instead.
class AIsetC : public engine::Component {
public:
    enum class AIState { Moving = 0, Pausing = 1, Idle = 2, Patrol = 3 };

    engine::Handle<engine::GameObject> mainModel;
    engine::Handle<engine::GameObject> followTarget;
    float approachDistance = 2.0f;
    float detectRange = 15.0f;
    float lostSight = 100.0f;
    float speed = 4.0f;
    bool useStateMachine = false;
    engine::Handle<engine::Animator> animator;
    std::string movingAnimation, idleAnimation, attackAnimation, hurtAnimation;
    bool flinch = false;
    bool fleeModeOn = false;
    bool stability = false;
    // Set while an attack or skill is under way: the animal does not move.
    bool freeze = false;
    engine::TemplateRef bulletTemplate;
    engine::Handle<engine::GameObject> attackPoint;
    float attackCast = 0.3f;
    float attackDelay = 0.5f;
    AIState followState = AIState::Idle;
    float distance = 0.0f;
    int atk = 0, matk = 0;
    engine::Vec3 knock{0.0f};
    bool cancelAttack = false;
    bool attacking = false;
    bool castSkill = false;
    std::vector<engine::Handle<engine::GameObject>> gos;
    engine::AudioClipRef attackVoice, hurtVoice;

    void start() override;
    void update() override;

    void Flinch(engine::Vec3 dir);
    // Starts a skill cast; the template argument is not used, the animal's own volume is.
    void ActivateSkill(const engine::TemplateRef& skill, float castTime, float delay,
                       const std::string& anim, float dist);
    void CheckDistance();
    // The nearest object tagged "Player", or nullptr.
    engine::GameObject* FindClosest();
    void enemyRunAway();
    void SetFleeMode(bool on) { fleeModeOn = on; }

private:
    // Where a chase ends and the strikes begin: the authored distance, or just beyond touching.
    float strikeReach(const engine::GameObject& target) const;
    engine::Task Attack();
    engine::Task UseSkill(float castTime, float delay, std::string anim, float dist);
    void scan();
    void runOn();
    void runOff();
    void playState(const std::string& clip);
    void startChase();
    void chase(engine::GameObject& target, float dt);
    void haltAgent();
    void strike();
    StatusC* stats() { return stats_.get(); }

    engine::Handle<StatusC> stats_;
    bool agentChasing_ = false;
    engine::Vec3 agentGoal_{0.0f};
    // Whether it may still be coming down to the ground; every move may take it off an edge.
    bool falling_ = true;
    void moved() { falling_ = true; }
    creatures::ThinkRate thinkRate_;
};

} // namespace game

template <> struct engine::EnumNames<game::AIsetC::AIState> {
    static constexpr std::string_view names[] = {"Moving", "Pausing", "Idle", "Patrol"};
};
