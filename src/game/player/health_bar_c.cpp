/*
 * Finds the player once at start, then on every GUI pass reads its StatusC, lets layout() turn the
 * numbers into rectangles and strings, and draws the result. layout() is const and draws nothing,
 * so the arithmetic stays apart from the drawing calls in onGui().
 */
#include "game/player/health_bar_c.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/combat/status_c.h"

namespace game {

namespace {

// Percent of a ceiling, in floating point; an unset ceiling shows an empty bar.
float percent(int value, int ceiling) {
    // 45 of 60 gives 75. The result is not clamped, so a value above its ceiling makes a bar
    // longer than 100 percent.
    return ceiling > 0 ? static_cast<float>(value) * 100.0f / static_cast<float>(ceiling) : 0.0f;
}

} // namespace

void HealthBarC::start() {
    // Width of a full bar, 160 pixels at the default 1.6 per percent. It is worked out once here,
    // so a later change of barMultiply moves the bars but not this width.
    hptext = barMultiply * 100.0f;
    // A player assigned in the scene wins; the tag lookup is only a fallback and takes the first
    // object found.
    if (!player) {
        if (const auto tagged = world().findWithTag("Player"); !tagged.empty()) {
            player = tagged.front()->handle();
        }
    }
}

HealthBarC::Layout HealthBarC::layout(const StatusC& s) const {
    Layout l;
    const float bar = static_cast<float>(barHeight);
    l.frame = {maxHpBarPosition.x, maxHpBarPosition.y, static_cast<float>(maxHpBarWidth),
               static_cast<float>(maxHpBarHeigh)};
    // 50 health of 200 is 25 percent, which at 1.6 pixels per percent makes a bar 40 pixels long.
    l.hp = {hpBarPosition.x, hpBarPosition.y, barMultiply * percent(s.health, s.maxHealth), bar};
    l.mp = {mpBarPosition.x, mpBarPosition.y, barMultiply * percent(s.mana, s.maxMana), bar};
    l.exp = {expBarPosition.x, expBarPosition.y, barMultiply * percent(s.exp, s.maxExp),
             static_cast<float>(expBarHeight)};
    l.level = {levelPosition.x, levelPosition.y, 50.0f, 50.0f};
    // The figures take the full bar width, not the current one, so their space does not shrink as
    // health or mana drops.
    l.hpFigures = {hpBarPosition.x, hpBarPosition.y, hptext, bar};
    l.mpFigures = {mpBarPosition.x, mpBarPosition.y, hptext, bar};
    l.levelText = std::to_string(s.level);
    l.hpText = std::to_string(s.health) + "/" + std::to_string(s.maxHealth);
    l.mpText = std::to_string(s.mana) + "/" + std::to_string(s.maxMana);
    return l;
}

void HealthBarC::onGui() {
    // The handle is resolved on each pass, so a player that has gone, or one without StatusC,
    // simply leaves the screen without bars.
    const auto* p = player.get();
    const auto* stats = p ? p->getComponent<StatusC>() : nullptr;
    if (!stats) {
        return;
    }
    const Layout l = layout(*stats);
    // The frame is drawn first and the figures last, since they share the screen area of the bars
    // and frame.
    engine::Gui::drawTexture(l.frame, maxHpBar);
    engine::Gui::drawTexture(l.hp, hpBar);
    engine::Gui::drawTexture(l.mp, mpBar);
    engine::Gui::drawTexture(l.exp, expBar);
    engine::Gui::label(l.level, l.levelText, textStyle);
    engine::Gui::label(l.hpFigures, l.hpText, hpTextStyle);
    engine::Gui::label(l.mpFigures, l.mpText, hpTextStyle);
}

PROWL_COMPONENT(HealthBarC) {
    using H = HealthBarC;
    t.field("maxHpBar", &H::maxHpBar)
        .names("texture")
        .field("hpBar", &H::hpBar)
        .names("texture")
        .field("mpBar", &H::mpBar)
        .names("texture")
        .field("expBar", &H::expBar)
        .names("texture")
        .field("staminaBar", &H::staminaBar)
        .names("texture")
        .field("maxHpBarPosition", &H::maxHpBarPosition)
        .field("hpBarPosition", &H::hpBarPosition)
        .field("mpBarPosition", &H::mpBarPosition)
        .field("expBarPosition", &H::expBarPosition)
        .field("levelPosition", &H::levelPosition)
        .field("maxHpBarWidth", &H::maxHpBarWidth)
        .atLeast(0)
        .field("maxHpBarHeigh", &H::maxHpBarHeigh)
        .atLeast(0)
        .field("barHeight", &H::barHeight)
        .atLeast(0)
        .field("expBarHeight", &H::expBarHeight)
        .atLeast(0)
        .field("textStyle", &H::textStyle)
        .field("hpTextStyle", &H::hpTextStyle)
        .field("barMultiply", &H::barMultiply)
        .atLeast(0)
        .help("Bar length in pixels per percent.")
        .field("player", &H::player);
}

} // namespace game
