/*
 * Sets the playback speed of the walk and run clips from the motor's horizontal speed each frame.
 * clipSpeed() divides that speed by the one the clip was made for and keeps the result within the
 * two limits. Both clips are adjusted whichever is playing, so either has a matching pace when it
 * takes over.
 */
#include "game/player/stride_match.h"

#include "engine/animation/animation.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "game/player/character_motor_c.h"

#include <algorithm>

namespace game {

namespace {
// Below this the animal is turning on the spot or stopping; the clips keep their pace.
constexpr float kMovingSpeed = 0.2f;
} // namespace

float StrideMatch::clipSpeed(float speed, float natural) const {
    if (natural <= 0.0f) {
        return 1.0f;
    }
    // With the defaults, moving at 3 plays the run clip at 3 / 6 = 0.5, while the walk clip would
    // need 3 / 0.75 = 4 and is held at 2.5. minClipSpeed must not exceed maxClipSpeed, as
    // std::clamp requires.
    return std::clamp(speed / natural, minClipSpeed, maxClipSpeed);
}

void StrideMatch::update() {
    const auto* motor = gameObject().getComponentInParent<CharacterMotorC>();
    auto* clips = getComponent<engine::Animation>();
    if (!motor || !clips) {
        return;
    }
    engine::Vec3 v = motor->velocity();
    // Dropping the vertical part keeps a jump or fall from speeding up the legs.
    v.y = 0.0f;
    const float speed = glm::length(v);
    if (speed < kMovingSpeed) {
        return;
    }
    if (auto* walk = clips->state(walkClip)) {
        walk->setSpeed(clipSpeed(speed, walkNaturalSpeed));
    }
    if (auto* run = clips->state(runClip)) {
        run->setSpeed(clipSpeed(speed, runNaturalSpeed));
    }
}

PROWL_COMPONENT(StrideMatch) {
    t.field("walkClip", &StrideMatch::walkClip)
        .names("clip")
        .field("runClip", &StrideMatch::runClip)
        .names("clip")
        .field("walkNaturalSpeed", &StrideMatch::walkNaturalSpeed)
        .atLeast(0.01)
        .help("Speed in m/s at which the walk clip plays at its own pace.")
        .field("runNaturalSpeed", &StrideMatch::runNaturalSpeed)
        .atLeast(0.01)
        .help("Speed in m/s at which the run clip plays at its own pace.")
        .field("minClipSpeed", &StrideMatch::minClipSpeed)
        .field("maxClipSpeed", &StrideMatch::maxClipSpeed);
}

} // namespace game
