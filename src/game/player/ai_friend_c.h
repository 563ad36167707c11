#pragma once

#include "engine/audio/audio_clip_ref.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/decode.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/template_ref.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
}

namespace game {

class StatusC;

// A companion of the player animal (its mate, a cub, a summoned animal): it follows its master,
// runs at the nearest hostile animal, bites it in short series on the player's side, and falls
// back to its master when it strays.
class AIfriendC : public engine::Component {
public:
    enum class AIStatef { Moving = 0, Pausing = 1, Escape = 2, Idle = 3, FollowMaster = 4 };
    enum class AIatkType { Immobile = 0, MeleeDash = 1 };

    std::vector<engine::Handle<engine::GameObject>> masterList;
    engine::Handle<engine::GameObject> master;
    engine::Handle<engine::GameObject> mainModel;
    bool useStateMachine = false;
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::GameObject> followTarget;
    float approachDistance = 3.0f;
    float detectRange = 15.0f;
    float lostSight = 100.0f;
    float speed = 4.0f;
    std::string movingAnimation, idleAnimation;
    std::vector<std::string> attackAnimation = std::vector<std::string>(1);
    std::string hurtAnimation;
    bool flinch = false;
    bool stability = false;
    // Set while an attack series runs: the per-frame AI waits.
    bool freeze = false;
    bool allowFollowing = true;
    engine::TemplateRef attackTemplate;
    engine::Handle<engine::GameObject> attackPoint;
    bool startFollow = true;
    float attackCast = 0.5f;
    float attackDelay = 1.0f;
    int continueAttack = 1;
    float continueAttackDelay = 0.8f;
    AIStatef followState = AIStatef::FollowMaster;
    float distance = 0.0f;
    float masterDistance = 0.0f;
    int atk = 0, mag = 0;
    bool cancelAttack = false;
    bool meleefwd = false;
    // The one catch-up jump to a master left far behind is still to come.
    bool Matepos = true;
    AIatkType attackType = AIatkType::Immobile;
    std::vector<engine::AudioClipRef> attackVoice = std::vector<engine::AudioClipRef>(3);
    engine::AudioClipRef hurtVoice;

    void start() override;
    void update() override;

    void Flinch(engine::Vec3 dir);

    // How near the companion comes before it bites: `approachDistance`, but never less than the
    // distance at which the two bodies touch.
    float reachOf(const engine::GameObject& target) const;
    // Horizontal radius of an animal's body (its character mover, else its agent), 0 without one.
    static float bodyRadius(const engine::GameObject& animal);
    // It is following, far from its master, and its one catch-up jump is still to come.
    bool wouldCatchUp() const;

private:
    engine::Task AttackSeries();
    void runOn();
    void runOff();
    void playAttack(const std::string& clip);
    void chooseTarget();
    void actOnState(engine::GameObject& owner, float dt);
    void runToward(const engine::GameObject& goal, float stopAt, float dt);
    void checkAfterSeries();
    void strike();
    void catchUp(engine::GameObject& owner);
    bool masterAboutToJump(const engine::GameObject& owner) const;
    void standIdle();
    engine::GameObject* masterObject() const;
    StatusC* stats() const { return stats_.get(); }

    engine::Handle<StatusC> stats_;
    bool idling_ = false;
    // The master as last seen, to tell a walking master from one that stands.
    const engine::GameObject* lastMaster_ = nullptr;
    engine::Vec3 lastMasterAt_{0.0f};
    bool masterMoving_ = false;
    bool toldMissingMaster_ = false;
};

} // namespace game

template <> struct engine::EnumNames<game::AIfriendC::AIStatef> {
    static constexpr std::string_view names[] = {"Moving", "Pausing", "Escape", "Idle",
                                                 "FollowMaster"};
};
template <> struct engine::EnumNames<game::AIfriendC::AIatkType> {
    static constexpr std::string_view names[] = {"Immobile", "MeleeDash"};
};
