/*
 * Settles one clip's weight, fades and wrap mode; starting a timed fade only records its target
 * and rate here.
 */
#include "engine/animation/animation_state.h"

#include <cmath>

namespace engine {

AnimationState::AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip,
                               WrapMode fallbackWrap)
    : name_(std::move(name)), clip_(std::move(clip)), fallbackWrap_(fallbackWrap) {
    setWrapMode(WrapMode::Default);
}

void AnimationState::setWeight(float w) {
    weight_ = w < 0.0f ? 0.0f : w;
    // A zero rate marks the state as not fading, so a weight set by hand ends a running fade.
    fadeRate_ = 0.0f;
}

void AnimationState::setWrapMode(WrapMode mode) {
    if (mode == WrapMode::Default) {
        mode = clip_->wrapMode != WrapMode::Default ? clip_->wrapMode : fallbackWrap_;
    }
    wrap_ = mode == WrapMode::Default ? WrapMode::Once : mode;
}

float AnimationState::sampleTime() const {
    return wrapTime(time_, length(), wrap_);
}

void AnimationState::fadeTo(float target, float seconds, bool stopAtZero) {
    targetWeight_ = target;
    stopWhenFaded_ = stopAtZero;
    const float distance = std::fabs(target - weight_);
    if (seconds <= 0.0f || distance <= 0.0f) {
        weight_ = target;
        fadeRate_ = 0.0f;
        return;
    }
    // Every fade of a cross-fade ends together, whatever weight it starts from.
    fadeRate_ = distance / seconds;
}

} // namespace engine
