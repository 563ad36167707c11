#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <string>

namespace game {

// A hit's result text in the world: it rises and fades over its life, then removes itself. The
// UI pass draws text() at worldPosition() in colour() with alpha().
class DamagePopupC : public engine::Component {
public:
    engine::Vec3 targetScreenPosition{0.0f};
    std::string damage;
    std::string fontStyle;
    float duration = 0.5f;
    int glide = 50;
    // Units risen over the whole life.
    float rise = 1.5f;

    void awake() override;
    void update() override;

    const std::string& text() const { return damage; }
    engine::Vec3 worldPosition() const {
        return origin_ + engine::Vec3(0.0f, rise * progress(), 0.0f);
    }
    // Evaded hits read pale blue, damage warm orange.
    engine::Vec4 colour() const;
    float alpha() const { return 1.0f - progress(); }
    // 0 when created, 1 at the end of its life.
    float progress() const;

private:
    engine::Vec3 origin_{0.0f};
    float age_ = 0.0f;
};

// A short burst where a hit landed: grows and fades over its life, then removes itself.
class HitEffectC : public engine::Component {
public:
    float duration = 0.3f;
    float startScale = 0.3f;
    float endScale = 1.2f;

    void awake() override;
    void update() override;

    float progress() const;
    float alpha() const { return 1.0f - progress(); }
    float scale() const { return startScale + (endScale - startScale) * progress(); }

private:
    float age_ = 0.0f;
};

} // namespace game
