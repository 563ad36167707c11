/*
 * Glides one object towards another at constant speed and, once the component has been enabled
 * long enough, plays out the ending. update() does both jobs: the glide runs on after the ending,
 * while settled_ shuts off the timed part. onEnable() resets the timer and that flag, so enabling
 * the component again replays the ending.
 */
#include "game/player/player_move.h"

#include "engine/animation/animator.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/state/implementation.h"
#include "game/state/level_events.h"
#include "game/state/require.h"

#include <glm/geometric.hpp>

namespace game {

namespace {

constexpr int kGlideOnlyQuest = 2;

} // namespace

void PlayerMove::start() {
    auto* level = findImplementation<LevelEvents>(world(), true);
    qm = level ? level->handle<LevelEvents>() : engine::Handle<LevelEvents>();
}

void PlayerMove::onEnable() {
    enabledFor_ = 0.0f;
    settled_ = false;
}

void PlayerMove::update() {
    engine::Transform& mover = require(Players, *this, "Players").transform();
    const engine::Vec3 goal = require(Targets, *this, "Targets").transform().position();
    const float dt = world().time().deltaTime;
    const engine::Vec3 to = goal - mover.position();
    const float left = glm::length(to);
    const float step = kSpeed * dt;
    // Landing on the goal once it is within one step prevents overshoot, and avoids dividing by
    // zero when left is 0.
    mover.setPosition(left <= step ? goal : mover.position() + to * (step / left));

    enabledFor_ += dt;
    if (settled_ || enabledFor_ < kSettleSeconds) {
        return;
    }
    // Set first, so a failure further down is not retried on the next frame.
    settled_ = true;
    requireComponent<engine::Animator>(*Players, *this, "Players").setBool("Idle", true);
    LevelEvents& level = require(qm, *this, "qm");
    if (level.getQuestID() != kGlideOnlyQuest) {
        level.SleepLevelSuccess();
    }
}

PROWL_COMPONENT(PlayerMove) {
    t.field("Players", &PlayerMove::Players).field("Targets", &PlayerMove::Targets);
}

} // namespace game
