/*
 * Runs a timed panel for the enemy struck last. GetHP stores the enemy, a first health reading and
 * the name, and restarts the timer. From then on update shows the panel, fills the bar from the
 * stored reading and takes a new one for the next frame, until the timer reaches duration.
 */
#include "game/combat/show_enemy_health_c.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/combat/status_c.h"

namespace game {

void ShowEnemyHealthC::start() {
    showPanel(false);
    if (!healthCanvas || !barFiller) {
        engine::log(gameObject().name() +
                    ": ShowEnemyHealthC: " + (healthCanvas ? "barFiller" : "healthCanvas") +
                    " is not assigned; struck enemies' health is not shown");
    }
}

void ShowEnemyHealthC::GetHP(int mhealth, engine::GameObject& mon, const std::string& monName) {
    maxHp = mhealth;
    target = mon.handle();
    enemyName = monName;
    // Restarting from zero gives each hit the full duration again, whatever was left of the
    // previous one.
    wait = 0.0f;
    show = true;
    // The first frame after a hit has no earlier reading of this enemy: without this it would
    // flash the last enemy's health, or an empty bar.
    const auto* stats = mon.getComponent<StatusC>();
    hp = stats ? stats->health : 0;
    if (auto* label = nameText.get()) {
        label->text = monName;
    }
}

void ShowEnemyHealthC::update() {
    if (!show) {
        return;
    }
    if (wait < duration) {
        wait += world().time().deltaTime;
        showPanel(true);
        if (auto* bar = barFiller.get()) {
            // The casts matter: integer division would give 0 for anything below full, while 30 of
            // 120 should fill 0.25. A maximum of 0 gives an empty bar instead of a division by
            // zero.
            bar->fillAmount = maxHp > 0 ? static_cast<float>(hp) / static_cast<float>(maxHp) : 0.0f;
        }
    } else {
        show = false;
        showPanel(false);
    }
    if (show) {
        const auto* enemy = target.get();
        const auto* stats = enemy ? enemy->getComponent<StatusC>() : nullptr;
        hp = stats ? stats->health : 0;
    }
}

void ShowEnemyHealthC::showPanel(bool shown) {
    if (auto* panel = healthCanvas.get(); panel && panel->activeSelf() != shown) {
        panel->setActive(shown);
    }
}

PROWL_COMPONENT(ShowEnemyHealthC) {
    t.field("healthCanvas", &ShowEnemyHealthC::healthCanvas)
        .help("The enemy health panel, shown for a while after each hit.")
        .field("barFiller", &ShowEnemyHealthC::barFiller)
        .field("nameText", &ShowEnemyHealthC::nameText)
        .field("duration", &ShowEnemyHealthC::duration)
        .atLeast(0)
        .help("Seconds the panel stays after the last hit.");
}

} // namespace game
