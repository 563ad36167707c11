/*
 * Gives a landed hit its visible response. showHit is the entry point: a hit the target survives
 * starts a HitFlash on it, while a kill skips the flash and starts the slow beat. Either component
 * is added on first use and reused afterwards. Both count down in unscaled time, so slowed game
 * time does not prolong them.
 */
#include "game/combat/hit_feedback.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/model_rig.h"

#include <functional>

namespace game {

namespace {

// Visits the object and then everything below it, so rigs at any depth are reached.
void eachRig(engine::GameObject& o, const std::function<void(engine::ModelRig&)>& f) {
    if (auto* rig = o.getComponent<engine::ModelRig>()) {
        f(*rig);
    }
    for (std::size_t i = 0; i < o.transform().childCount(); ++i) {
        eachRig(o.transform().child(i).gameObject(), f);
    }
}

} // namespace

void HitFlash::flash() {
    // Tints are saved only when no flash is running. A second hit just restarts the timer; saving
    // again would record the flash colour as the original.
    if (lit_.empty()) {
        eachRig(gameObject(), [&](engine::ModelRig& rig) {
            lit_.emplace_back(rig.handle<engine::ModelRig>(), rig.tint());
            rig.setTint(rig.tint() * colour);
        });
    }
    left_ = seconds;
}

void HitFlash::restore() {
    for (auto& [rig, tint] : lit_) {
        if (auto* r = rig.get()) {
            r->setTint(tint);
        }
    }
    lit_.clear();
}

void HitFlash::update() {
    if (lit_.empty()) {
        return;
    }
    left_ -= world().time().unscaledDeltaTime;
    if (left_ <= 0.0f) {
        restore();
    }
}

void HitFlash::onDisable() {
    // update no longer runs once disabled, so the tints would otherwise stay changed.
    restore();
}

void KillBeat::begin() {
    auto& time = world().time();
    // Never over a pause or another slow motion.
    if (time.timeScale == 1.0f) {
        time.timeScale = scale;
        left_ = seconds;
    }
}

void KillBeat::update() {
    if (left_ <= 0.0f) {
        return;
    }
    auto& time = world().time();
    left_ -= time.unscaledDeltaTime;
    // Resets the clock only if it still has this beat's value, so a pause set meanwhile stays. By
    // default, 0.35 real seconds at 0.3 let about 0.1 seconds of game time pass.
    if (left_ <= 0.0f && time.timeScale == scale) {
        time.timeScale = 1.0f;
    }
}

void showHit(engine::GameObject& target, bool killed) {
    engine::World& world = target.world();
    if (!killed) {
        auto* flash = target.getComponent<HitFlash>();
        (flash ? *flash : target.addComponent<HitFlash>()).flash();
        return;
    }
    // The beat lives on its own object, so its countdown does not depend on the killed target
    // staying in the world.
    engine::GameObject* beat = world.find("KillBeat");
    if (!beat) {
        beat = &world.createObject("KillBeat");
    }
    auto* slow = beat->getComponent<KillBeat>();
    (slow ? *slow : beat->addComponent<KillBeat>()).begin();
}

PROWL_COMPONENT(HitFlash) {
    t.field("seconds", &HitFlash::seconds).field("colour", &HitFlash::colour);
}

PROWL_COMPONENT(KillBeat) {
    t.field("seconds", &KillBeat::seconds).field("scale", &KillBeat::scale);
}

} // namespace game
