/*
 * Measures how far the object moved over the ground since the last frame, smooths that into a
 * speed, and picks a clip and its playback rate from it. start() records the position so that the
 * first step is measured from there and not from the origin. The speed is kept up to date even
 * while the object has no Animation.
 */
#include "engine/render/locomotion_clips.h"

#include "engine/animation/animation.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

PROWL_COMPONENT(LocomotionClips) {
    t.field("idle", &LocomotionClips::idle_)
        .names("clip")
        .field("walk", &LocomotionClips::walk_)
        .names("clip")
        .field("run", &LocomotionClips::run_)
        .names("clip")
        .field("walkSpeed", &LocomotionClips::walkSpeed_)
        .atLeast(0)
        .field("runSpeed", &LocomotionClips::runSpeed_)
        .atLeast(0)
        .field("walkPace", &LocomotionClips::walkPace_)
        .field("runPace", &LocomotionClips::runPace_)
        .field("fade", &LocomotionClips::fade_);
}

void LocomotionClips::start() {
    last_ = transform().position();
}

void LocomotionClips::lateUpdate() {
    const float dt = world().time().deltaTime;
    const Vec3 now = transform().position();
    if (dt > 0.0f) {
        const float measured = glm::length(Vec2{now.x - last_.x, now.z - last_.z}) / dt;
        // A little smoothing so one uneven frame does not flip the clip.
        speed_ += (measured - speed_) * std::clamp(dt * 10.0f, 0.0f, 1.0f);
    }
    last_ = now;
    auto* animation = getComponent<Animation>();
    if (animation == nullptr) {
        return;
    }
    // Both tests are strict: with the defaults, exactly 0.25 already walks and exactly 3.5 already
    // runs.
    const std::string& wanted = speed_ < walkSpeed_ ? idle_ : speed_ < runSpeed_ ? walk_ : run_;
    // Also after a one-off clip (a pounce) has run out and left nothing playing.
    if (wanted != current_ || !animation->isPlaying()) {
        current_ = wanted;
        animation->crossFade(wanted, fade_);
    }
    // A pace of 0 leaves the clip's rate alone and avoids dividing by zero.
    const float pace = wanted == walk_ ? walkPace_ : wanted == run_ ? runPace_ : 0.0f;
    if (pace > 0.0f) {
        if (AnimationState* state = animation->state(wanted)) {
            // Walking at 2.8 with a pace of 1.4 asks for 2.0 and gets 1.8.
            state->setSpeed(std::clamp(speed_ / pace, 0.5f, 1.8f));
        }
    }
}

} // namespace engine
