/*
 * Records which clip or state was requested by name, refusing names missing from the component's
 * own list with a log line. Animation also notes the fade and start time; Animator keeps named
 * bools in a small list searched in order.
 */
#include "engine/animation/legacy_animation.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

#include <algorithm>

namespace engine {

bool Animation::has(std::string_view clip) const {
    return std::find(clips.begin(), clips.end(), clip) != clips.end();
}

bool Animation::play(std::string_view clip) {
    return crossFade(clip, 0.0f);
}

bool Animation::crossFade(std::string_view clip, float fadeSeconds) {
    if (!has(clip)) {
        log(gameObject().name() + ": no animation clip '" + std::string(clip) + "'");
        return false;
    }
    // Reached only for a known clip, so a refused request leaves the current clip, fade and start
    // time as they were. Asking for the current clip again restarts its time.
    current_ = std::string(clip);
    fade_ = fadeSeconds;
    startedAt_ = world().time().time;
    return true;
}

void Animation::awake() {
    if (!playAutomatically.empty()) {
        play(playAutomatically);
    }
}

void Animator::play(std::string_view state) {
    if (std::find(states.begin(), states.end(), state) == states.end()) {
        log(gameObject().name() + ": no animator state '" + std::string(state) + "'");
        return;
    }
    current_ = std::string(state);
}

void Animator::setBool(std::string_view name, bool value) {
    for (auto& [n, v] : bools_) {
        if (n == name) {
            v = value;
            return;
        }
    }
    // Added only after the search found no match, so each name has one entry.
    bools_.emplace_back(std::string(name), value);
}

bool Animator::getBool(std::string_view name) const {
    for (const auto& [n, v] : bools_) {
        if (n == name) {
            return v;
        }
    }
    // A name never set reads as false.
    return false;
}

PROWL_COMPONENT(Animation) {
    t.field("clips", &Animation::clips).field("playAutomatically", &Animation::playAutomatically);
}

PROWL_COMPONENT(Animator) {
    t.field("states", &Animator::states).field("defaultState", &Animator::defaultState);
}

} // namespace engine
