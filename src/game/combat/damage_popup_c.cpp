/*
 * Animates two short-lived visuals from their age. Both book their own removal in awake, add up
 * frame time in update, and derive position, colour, alpha or scale from one 0 to 1 life fraction.
 */
#include "game/combat/damage_popup_c.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"

#include <algorithm>

namespace game {

namespace {
float lifeFraction(float age, float duration) {
    // An age of 0.125 in a duration of 0.5 gives 0.25. A zero or negative duration counts as
    // finished, which avoids dividing by zero.
    return duration > 0.0f ? std::clamp(age / duration, 0.0f, 1.0f) : 1.0f;
}
} // namespace

void DamagePopupC::awake() {
    // The rise is measured from this point, so the popup must be in place before awake.
    origin_ = transform().position();
    world().destroy(gameObject(), duration);
}

void DamagePopupC::update() {
    age_ += world().time().deltaTime;
    // Recomputed from the origin, not accumulated: a quarter through its life, a rise of 1.5 puts
    // it 0.375 up.
    transform().setPosition(worldPosition());
}

float DamagePopupC::progress() const {
    return lifeFraction(age_, duration);
}

engine::Vec4 DamagePopupC::colour() const {
    // The text itself selects the colour, so it must match exactly. It is tested on each call,
    // which lets the attacker fill in damage after the popup is created.
    if (damage == "Evaded") {
        return {0.7f, 0.85f, 1.0f, alpha()};
    }
    return {1.0f, 0.6f, 0.15f, alpha()};
}

void HitEffectC::awake() {
    world().destroy(gameObject(), duration);
}

void HitEffectC::update() {
    age_ += world().time().deltaTime;
    // The same scale goes to all three axes: halfway through, the defaults give 0.3 + 0.9 * 0.5 =
    // 0.75.
    transform().setLocalScale(engine::Vec3(scale()));
}

float HitEffectC::progress() const {
    return lifeFraction(age_, duration);
}

PROWL_COMPONENT(DamagePopupC) {
    t.field("damage", &DamagePopupC::damage)
        .field("fontStyle", &DamagePopupC::fontStyle)
        .field("duration", &DamagePopupC::duration)
        .field("glide", &DamagePopupC::glide)
        .field("rise", &DamagePopupC::rise);
}

PROWL_COMPONENT(HitEffectC) {
    t.field("duration", &HitEffectC::duration)
        .field("startScale", &HitEffectC::startScale)
        .field("endScale", &HitEffectC::endScale);
}

} // namespace game
