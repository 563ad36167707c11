#include "game/ambient/lock_mouse_c.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace game {

void LockMouseC::start() {
    running_ = world().time().timeScale > 0.0f;
    lock(running_);
}

// Only changes of the clock move the lock, so whoever frees the cursor in between (a choice on
// screen) keeps it free until the next pause or resume.
void LockMouseC::update() {
    const bool running = world().time().timeScale > 0.0f;
    if (running != running_) {
        running_ = running;
        lock(running);
    }
}

void LockMouseC::onDisable() {
    lock(false);
}

void LockMouseC::onDestroy() {
    lock(false);
}

void LockMouseC::lock(bool locked) {
    if (auto* input = world().services().get<engine::Input>()) {
        input->setCursorLocked(locked);
    }
}

PROWL_COMPONENT(LockMouseC) {
    (void)t;
}

} // namespace game
