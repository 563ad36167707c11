#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <string>

namespace engine {
class Animator;
}

namespace game {

// The state-machine back end of an animal's clips: attack and status clips are states of the
// model's state machine, played by name.
class PlayerStateMachineAnimationC : public engine::Component {
public:
    // The state machine; the model's own when unset.
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::GameObject> mainModel;
    // Cleared when an attack starts, so a jump state does not swallow the strike.
    std::string jumpParameter = "jump";

    void AttackAnimation(std::string state);
    void PlayAnim(std::string state);

private:
    engine::Animator* machine();
};

} // namespace game
