/*
 * Cycles an idle animation by stepping count through 0 to 4: steps 0 and 1 play clips, steps 2 to
 * 4 play nothing.
 */
#include "game/frontend/inapp_player_script.h"

#include "engine/animation/animation.h"
#include "engine/core/registry.h"
#include "game/state/require.h"

namespace game {

engine::Task InappPlayerScript::advanceAfter(float seconds) {
    waiting_ = true;
    co_await engine::waitForSeconds(seconds);
    // Wraps after 4, giving 0, 1, 2, 3, 4, 0.
    count = count >= 4 ? 0 : count + 1;
    waiting_ = false;
}

void InappPlayerScript::lateUpdate() {
    // One step at a time: the clip steps last their clip's length, the rest a frame each.
    if (waiting_) {
        return;
    }
    if (count > 1) {
        startCoroutine(advanceAfter(0.0f));
        return;
    }
    // The clip list needs two names, since it is indexed by count directly below.
    if (count >= static_cast<int>(clip.size())) {
        missingReference(*this, "clip[" + std::to_string(count) + "]");
    }
    auto& player = require(anim, *this, "anim");
    const std::string& name = clip[static_cast<std::size_t>(count)];
    player.play(name);
    auto* state = player.state(name);
    // An unknown state counts as zero length, so the cycle moves on instead of stalling.
    startCoroutine(advanceAfter(state ? state->length() : 0.0f));
}

PROWL_COMPONENT(InappPlayerScript) {
    t.field("clip", &InappPlayerScript::clip)
        .names("clip")
        .field("count", &InappPlayerScript::count)
        .field("anim", &InappPlayerScript::anim);
}

} // namespace game
