#pragma once

#include "engine/core/component.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Clips played by name on a model. Keeps which clip plays and since when; the pose itself is
// sampled by the animation system from the clip data.
class Animation : public Component {
public:
    std::vector<std::string> clips;
    std::string playAutomatically;

    // Starts a clip at once; false (logged) when the model has no clip of that name.
    bool play(std::string_view clip);
    bool crossFade(std::string_view clip, float fadeSeconds = 0.3f);
    bool has(std::string_view clip) const;
    bool isPlaying(std::string_view clip) const { return !current_.empty() && current_ == clip; }
    const std::string& current() const { return current_; }
    float fadeSeconds() const { return fade_; }
    double startedAt() const { return startedAt_; }

    void awake() override;

private:
    std::string current_;
    float fade_ = 0.0f;
    double startedAt_ = 0.0;
};

// A state machine driven by named parameters; the game plays states by name.
class Animator : public Component {
public:
    std::vector<std::string> states;
    std::string defaultState;

    void play(std::string_view state);
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    const std::string& currentState() const { return current_; }

    void awake() override { current_ = defaultState; }

private:
    std::string current_;
    std::vector<std::pair<std::string, bool>> bools_;
};

} // namespace engine
