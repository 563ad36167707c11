#pragma once

#include "engine/animation/animator_controller.h"
#include "engine/animation/clip_player.h"
#include "engine/core/component.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A state machine over a model's clips, driven by named parameters (content/models/animators).
// Scene fields: "controller" (its name), "speed". Transitions are checked and time moves in
// AnimationSystem after the frame's updates; a parameter set now is seen that same frame.
class Animator : public Component {
public:
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);

    // Switches to a state at once (no fade), from `normalizedTime` into it.
    bool play(std::string_view state, float normalizedTime = 0.0f);
    bool crossFade(std::string_view state, float seconds);
    // Name of the state the machine is in (the destination during a transition).
    const std::string& currentState() const;
    bool isName(std::string_view state) const { return currentState() == state; }
    float currentNormalizedTime() const;
    bool isInTransition() const { return transitionLeft_ > 0.0f; }
    bool hasState(std::string_view state) const;

    void setController(std::shared_ptr<const AnimatorController> controller);
    void setControllerName(std::string name);
    const std::shared_ptr<const AnimatorController>& controller();
    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }

    // Checks transitions, moves time on and writes the pose (AnimationSystem calls it).
    void tick(float dt);
    // Game time not yet stepped, for an object the AnimationSystem steps every few frames.
    void gather(float dt) { gathered_ += dt; }
    float takeGathered() { return std::exchange(gathered_, 0.0f); }
    float gathered() const { return gathered_; }
    ClipPlayer& player();

    void awake() override;

    void playState(std::string state) { play(state); }

private:
    void ensureLoaded();
    int parameterIndex(std::string_view name, ParameterType type, const char* what) const;
    void enter(int state, float fadeSeconds, float normalizedTime);
    bool conditionsHold(const AnimatorTransition& t) const;
    bool exitTimeReached(const AnimatorTransition& t) const;
    void report(const std::string& line) const;

    std::string controllerName_;
    float speed_ = 1.0f;

    bool loaded_ = false;
    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_;
    std::vector<AnimationState*> stateClips_; // per controller state; nullptr without a clip
    ClipPlayer player_;
    int current_ = -1;
    float transitionLeft_ = 0.0f;
    float previousTime_ = 0.0f; // normalised time of the current state when last checked
    mutable std::set<std::string, std::less<>> reported_;
    float gathered_ = 0.0f;
};

} // namespace engine
