#pragma once

#include "engine/animation/animation_clip.h"

#include <memory>
#include <string>

namespace engine {

enum class PlayMode { StopSameLayer, StopAll };
enum class QueueMode { CompleteOthers, PlayNow };

// One clip on a player: where it is, how fast it runs, how much it counts. Higher layers override
// lower ones; within a layer weights share out (normalised when they add up to more than 1).
class AnimationState {
public:
    AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip,
                   WrapMode fallbackWrap);

    const std::string& name() const { return name_; }
    const AnimationClip& clip() const { return *clip_; }
    const std::shared_ptr<const AnimationClip>& clipPointer() const { return clip_; }

    bool enabled() const { return enabled_; }
    // Switching a state on or off by hand does not rewind it (stop does).
    void setEnabled(bool on) { enabled_ = on; }
    float time() const { return time_; }
    void setTime(float seconds) { time_ = seconds; }
    float normalizedTime() const { return length() > 0.0f ? time_ / length() : 0.0f; }
    void setNormalizedTime(float t) { time_ = t * length(); }
    float length() const { return clip_->length; }
    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }
    float weight() const { return weight_; }
    void setWeight(float w);
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }
    // Never Default: Default resolves to the clip's mode, then the player's, then Once.
    WrapMode wrapMode() const { return wrap_; }
    void setWrapMode(WrapMode mode);
    bool fading() const { return fadeRate_ > 0.0f; }

    // Clip time this state shows now, after its wrap mode.
    float sampleTime() const;

private:
    friend class ClipPlayer;
    void fadeTo(float target, float seconds, bool stopAtZero);

    std::string name_;
    std::shared_ptr<const AnimationClip> clip_;
    WrapMode fallbackWrap_;
    WrapMode wrap_ = WrapMode::Once;
    float time_ = 0.0f;
    float speed_ = 1.0f;
    float weight_ = 0.0f;
    int layer_ = 0;
    bool enabled_ = false;
    float targetWeight_ = 0.0f;
    float fadeRate_ = 0.0f; // weight per second towards the target; 0 when not fading
    bool stopWhenFaded_ = false;
    bool ending_ = false;   // reached its end this frame; shows its last pose, then stops
    std::size_t index_ = 0; // in its player
};

} // namespace engine
