/*
 * Drives a ClipPlayer from a state machine whose description is shared and read-only.
 * ensureLoaded() builds the run-time side on first use: a value for each parameter and a player
 * state for each controller state that has a clip, both addressed by the controller's own indices.
 * The setters only store values. tick() reads them, picks at most one transition, starts it
 * through enter(), then lets the player advance and write the pose. Unknown names in content or
 * calls are logged once and otherwise ignored.
 */
#include "engine/animation/animator.h"

#include "engine/animation/clip_set.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

#include <cmath>

namespace engine {

namespace {
const char* parameterTypeName(ParameterType t) {
    switch (t) {
    case ParameterType::Bool:
        return "bool";
    case ParameterType::Int:
        return "integer";
    case ParameterType::Float:
        return "float";
    case ParameterType::Trigger:
        return "trigger";
    }
    // Reached only by a value outside the enum.
    return "?";
}
} // namespace

// The set remembers what was logged, so asking for a bad name every frame gives one line per
// Animator and not one per frame.
void Animator::report(const std::string& line) const {
    if (reported_.insert(line).second) {
        log(gameObject().path() + ": " + line);
    }
}

// Swaps the controller at once, dropping the current state and the parameter values. Given null,
// ensureLoaded() falls back to controllerName_ if that is set.
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    loaded_ = false;
    ensureLoaded();
}

void Animator::setControllerName(std::string name) {
    controllerName_ = std::move(name);
    controller_.reset();
    // Before the first load only the name is kept and the next ensureLoaded() looks it up. After
    // it the swap happens here, and the running state and parameter values are lost.
    if (loaded_) {
        loaded_ = false;
        ensureLoaded();
    }
}

const std::shared_ptr<const AnimatorController>& Animator::controller() {
    ensureLoaded();
    return controller_;
}

void Animator::ensureLoaded() {
    if (loaded_) {
        return;
    }
    // Set before the work, so a controller that was not found is not looked up again by each later
    // call. setController() and setControllerName() clear it to force a new load.
    loaded_ = true;
    player_.stop();
    player_.setRoot(gameObject());
    current_ = -1;
    transitionLeft_ = 0.0f;
    // These pointers must go before addState() runs below, because it destroys a player state that
    // has the same name.
    stateClips_.clear();
    values_.clear();
    if (!controller_ && !controllerName_.empty()) {
        auto* lib = world().services().get<AnimatorControllerLibrary>();
        controller_ = lib != nullptr ? lib->get(controllerName_) : nullptr;
        if (lib == nullptr) {
            report("Animator '" + controllerName_ + "': no animator library in this world");
        } else if (!controller_) {
            report("Animator '" + controllerName_ + "' is not available");
        }
    }
    if (!controller_) {
        return;
    }
    for (const auto& p : controller_->parameters) {
        values_.push_back(p.defaultValue);
    }
    std::shared_ptr<const ClipSet> set;
    if (!controller_->clipSet.empty()) {
        auto* lib = world().services().get<ClipLibrary>();
        set = lib != nullptr ? lib->get(controller_->clipSet) : nullptr;
    }
    for (const auto& s : controller_->states) {
        auto clip = set ? set->find(s.clip) : nullptr;
        if (!clip) {
            report("Animator '" + controller_->name + "' state '" + s.name + "': no clip '" +
                   s.clip + "' in clip set '" + controller_->clipSet + "'");
            // The empty slot keeps stateClips_ in step with controller_->states. The state can
            // still be entered and left through conditions, but plays nothing.
            stateClips_.push_back(nullptr);
            continue;
        }
        AnimationState& st = player_.addState(s.name, clip);
        // ClampForever and not Once: the player stops a Once state at its end and puts its time
        // back to 0, which would lose the time that exitTimeReached() compares.
        st.setWrapMode(s.loop ? WrapMode::Loop : WrapMode::ClampForever);
        st.setSpeed(s.speed);
        stateClips_.push_back(&st);
    }
}

// Common gate of the parameter getters and setters: gives the index into values_, or -1 after
// reporting a missing name or another type. Types must match exactly, so setFloat() on an Int
// parameter changes nothing. The const_cast lets the const getters trigger the lazy load.
int Animator::parameterIndex(std::string_view name, ParameterType type, const char* what) const {
    const_cast<Animator*>(this)->ensureLoaded();
    const int i = controller_ ? controller_->findParameter(name) : -1;
    if (i < 0) {
        report("Animator has no parameter '" + std::string(name) + "'");
        return -1;
    }
    const ParameterType actual = controller_->parameters[static_cast<std::size_t>(i)].type;
    if (actual != type) {
        report("Animator parameter '" + std::string(name) + "' is a " + parameterTypeName(actual) +
               ", not a " + what);
        return -1;
    }
    return i;
}

void Animator::setBool(std::string_view name, bool value) {
    if (int i = parameterIndex(name, ParameterType::Bool, "bool"); i >= 0) {
        values_[static_cast<std::size_t>(i)] = value ? 1.0f : 0.0f;
    }
}

bool Animator::getBool(std::string_view name) const {
    const int i = parameterIndex(name, ParameterType::Bool, "bool");
    return i >= 0 && values_[static_cast<std::size_t>(i)] != 0.0f;
}

// Parameters of all types share one float array; getInteger() casts the value back.
void Animator::setInteger(std::string_view name, int value) {
    if (int i = parameterIndex(name, ParameterType::Int, "integer"); i >= 0) {
        values_[static_cast<std::size_t>(i)] = static_cast<float>(value);
    }
}

int Animator::getInteger(std::string_view name) const {
    const int i = parameterIndex(name, ParameterType::Int, "integer");
    return i >= 0 ? static_cast<int>(values_[static_cast<std::size_t>(i)]) : 0;
}

void Animator::setFloat(std::string_view name, float value) {
    if (int i = parameterIndex(name, ParameterType::Float, "float"); i >= 0) {
        values_[static_cast<std::size_t>(i)] = value;
    }
}

float Animator::getFloat(std::string_view name) const {
    const int i = parameterIndex(name, ParameterType::Float, "float");
    return i >= 0 ? values_[static_cast<std::size_t>(i)] : 0.0f;
}

// Time does not clear a trigger: it stays set until a transition that tests it fires,
// resetTrigger() is called or the controller is reloaded. One set during a fade is therefore still
// there when the fade ends.
void Animator::setTrigger(std::string_view name) {
    if (int i = parameterIndex(name, ParameterType::Trigger, "trigger"); i >= 0) {
        values_[static_cast<std::size_t>(i)] = 1.0f;
    }
}

void Animator::resetTrigger(std::string_view name) {
    if (int i = parameterIndex(name, ParameterType::Trigger, "trigger"); i >= 0) {
        values_[static_cast<std::size_t>(i)] = 0.0f;
    }
}

bool Animator::hasState(std::string_view state) const {
    const_cast<Animator*>(this)->ensureLoaded();
    return controller_ && controller_->findState(state) >= 0;
}

// Makes `state`, which must be a valid index, the current one. transitionLeft_ is set even when
// the state has no clip, so the pause in transition checks lasts as long as it would with one.
void Animator::enter(int state, float fadeSeconds, float normalizedTime) {
    AnimationState* clip = stateClips_[static_cast<std::size_t>(state)];
    current_ = state;
    transitionLeft_ = fadeSeconds;
    if (clip) {
        // A state entered again starts from its beginning, even while it fades out.
        player_.stop(*clip);
        clip->setNormalizedTime(normalizedTime);
        if (fadeSeconds > 0.0f) {
            player_.crossFade(*clip, fadeSeconds, PlayMode::StopAll);
            // Set again because crossFade() puts the time of a stopped state back to 0, and this
            // one was stopped just above.
            clip->setNormalizedTime(normalizedTime);
        } else {
            player_.play(*clip, PlayMode::StopAll);
        }
    } else {
        // With nothing left to sample, the parts keep the pose they had.
        player_.stop();
    }
    previousTime_ = normalizedTime;
}

bool Animator::play(std::string_view state, float normalizedTime) {
    ensureLoaded();
    const int i = controller_ ? controller_->findState(state) : -1;
    if (i < 0) {
        report("Animator has no state '" + std::string(state) + "'");
        return false;
    }
    enter(i, 0.0f, normalizedTime);
    return true;
}

bool Animator::crossFade(std::string_view state, float seconds) {
    ensureLoaded();
    const int i = controller_ ? controller_->findState(state) : -1;
    if (i < 0) {
        report("Animator has no state '" + std::string(state) + "'");
        return false;
    }
    enter(i, seconds, 0.0f);
    return true;
}

// Until a state has been entered this names the default state, the one the first tick would enter.
// The empty string is static so that the returned reference stays valid.
const std::string& Animator::currentState() const {
    static const std::string none;
    const_cast<Animator*>(this)->ensureLoaded();
    if (!controller_) {
        return none;
    }
    const int s = current_ >= 0 ? current_ : controller_->defaultState;
    return controller_->states[static_cast<std::size_t>(s)].name;
}

// A state without a clip reports 0, so an exit time above 0 is not reached there.
float Animator::currentNormalizedTime() const {
    if (current_ < 0) {
        return 0.0f;
    }
    const AnimationState* s = stateClips_[static_cast<std::size_t>(current_)];
    return s ? s->normalizedTime() : 0.0f;
}

// An empty list holds, which leaves the decision to the exit time. Equals and NotEquals compare
// floats exactly.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const float v = values_[c.parameter];
        bool ok = false;
        switch (c.test) {
        case ConditionTest::IsTrue:
            ok = v != 0.0f;
            break;
        case ConditionTest::IsFalse:
            ok = v == 0.0f;
            break;
        case ConditionTest::Equals:
            ok = v == c.value;
            break;
        case ConditionTest::NotEquals:
            ok = v != c.value;
            break;
        case ConditionTest::Greater:
            ok = v > c.value;
            break;
        case ConditionTest::Less:
            ok = v < c.value;
            break;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Subtracting the exit time of a loop moves the exit point onto whole numbers, so the floor rises
// when a step crosses it. With exitTime 0.9, a step from 1.85 to 1.95 compares floor(1.05) = 1
// with floor(0.95) = 0 and passes; the next, to 2.05, compares 1 with 1 and does not. A state that
// does not loop passes from its exit time onwards.
bool Animator::exitTimeReached(const AnimatorTransition& t) const {
    if (!t.exitTime) {
        return true;
    }
    const float now = currentNormalizedTime();
    const bool loops = controller_->states[static_cast<std::size_t>(current_)].loop;
    if (!loops) {
        return now >= *t.exitTime;
    }
    // Looping states pass the exit time once per loop.
    return std::floor(now - *t.exitTime) > std::floor(previousTime_ - *t.exitTime);
}

void Animator::tick(float dt) {
    ensureLoaded();
    if (!controller_) {
        return;
    }
    if (current_ < 0) {
        enter(controller_->defaultState, 0.0f, 0.0f);
    }
    // No transition is looked for during a fade, nor in the tick that ends it. The countdown uses
    // the same scaled time as the player, so both slow down with speed_ and stand still at 0.
    if (transitionLeft_ > 0.0f) {
        transitionLeft_ = std::max(0.0f, transitionLeft_ - dt * speed_);
    } else {
        // The first match wins, so within a pass the order of the controller's list is the
        // priority.
        const AnimatorTransition* fire = nullptr;
        // Transitions from any state come first.
        for (int pass = 0; pass < 2 && !fire; ++pass) {
            for (const auto& t : controller_->transitions) {
                const bool matches = pass == 0 ? t.from < 0 : t.from == current_;
                if (!matches || (t.to == current_ && !t.canTransitionToSelf)) {
                    continue;
                }
                if (exitTimeReached(t) && conditionsHold(t)) {
                    fire = &t;
                    break;
                }
            }
        }
        if (fire) {
            // Only triggers named by the transition that fires are used up. Those of transitions
            // that were merely checked stay set and may fire one later.
            for (const auto& c : fire->conditions) {
                if (controller_->parameters[c.parameter].type == ParameterType::Trigger) {
                    values_[c.parameter] = 0.0f;
                }
            }
            enter(fire->to, fire->duration, 0.0f);
        }
    }
    // Taken after a possible enter() and before the update, so the next tick compares the times on
    // both sides of this update. An exit point that a loop passes during a fade is not made up
    // for; the next loop reaches it again.
    previousTime_ = currentNormalizedTime();
    player_.update(dt * speed_);
}

ClipPlayer& Animator::player() {
    ensureLoaded();
    return player_;
}

void Animator::awake() {
    ensureLoaded();
}

PROWL_COMPONENT(Animator) {
    t.property("controller",
               [](Animator& a, const nlohmann::json& j, LoadContext& ctx) {
                   std::string v;
                   decode(j, v, ctx);
                   a.setControllerName(std::move(v));
               })
        .property("speed",
                  [](Animator& a, const nlohmann::json& j, LoadContext& ctx) {
                      // Passed on whatever decode() does, so normal speed applies if it leaves v
                      // alone.
                      float v = 1.0f;
                      decode(j, v, ctx);
                      a.setSpeed(v);
                  })
        .op("Play", &Animator::playState);
}

} // namespace engine
