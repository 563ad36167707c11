/*
 * Fills three HUD bars from three sources: the quest timer, the player's StatusC and the player's
 * input controller. The player handle is settled in start, from the scene or by tag, and update
 * then reads the sources afresh each time it runs. A bar, timer or component that is absent costs
 * its own bar only. The same component also heals the player when a potion enters its trigger.
 */
#include "game/player/new_health_bar_c.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/ui/widgets.h"
#include "game/combat/status_c.h"
#include "game/player/player_input_controller_c.h"
#include "game/state/implementation.h"
#include "game/state/quest_timer.h"

#include <algorithm>
#include <string>
#include <utility>

namespace game {

// The division is done in doubles, so small values keep their fraction. Health 15 gives 0.075,
// which is under the floor and shows as 0; health 16 gives 0.08 and is shown. There is no upper
// limit here: 250 gives 1.25.
double healthBarFill(int health) {
    const double fill = health / 200.0;
    return fill < kHealthBarFloor ? 0.0 : fill;
}

void NewHealthBarC::start() {
    // A player assigned in the scene wins; the tag is searched only when the handle is empty, and
    // the first match is taken.
    if (!player) {
        if (const auto tagged = world().findWithTag("Player"); !tagged.empty()) {
            player = tagged.front()->handle();
        }
    }
    if (auto* p = player.get()) {
        if (const auto* stats = p->getComponent<StatusC>()) {
            maxHp = static_cast<float>(stats->maxHealth);
        }
    }
    std::string missing;
    for (const auto& [name, bar] : {std::pair{"health", &health}, std::pair{"power", &power},
                                    std::pair{"stamina", &stamina}}) {
        if (!*bar) {
            missing += missing.empty() ? name : std::string(", ") + name;
        }
    }
    if (!missing.empty()) {
        engine::log(gameObject().name() + ": NewHealthBarC: no " + missing +
                    " bar assigned; the others still show");
    }
}

void NewHealthBarC::update() {
    // The time bar comes before the player check, so it keeps moving when there is no player. A
    // timer reading of 50 fills half of it.
    if (auto* bar = power.get()) {
        if (const auto* timer = findImplementation<QuestTimer>(world())) {
            bar->fillAmount = static_cast<float>(timer->getTime() / 100.0);
        }
    }
    auto* p = player.get();
    if (!p) {
        complainOnce("no player");
        return;
    }
    if (const auto* stats = p->getComponent<StatusC>()) {
        healthChange = healthBarFill(stats->health);
        if (auto* bar = health.get()) {
            bar->fillAmount = static_cast<float>(healthChange);
        }
    } else {
        complainOnce("the player has no StatusC");
    }
    // The controller keeps stamina as a share of its maximum.
    const auto* controls = p->getComponent<PlayerInputControllerC>();
    // The test on maxStamina keeps the division away from zero; the bar then holds its last fill.
    if (auto* bar = stamina.get(); bar && controls && controls->maxStamina > 0.0f) {
        bar->fillAmount = std::clamp(controls->stamina / controls->maxStamina, 0.0f, 1.0f);
    }
}

void NewHealthBarC::increaseHealth(int amount) {
    auto* p = player.get();
    auto* stats = p ? p->getComponent<StatusC>() : nullptr;
    if (!stats) {
        complainOnce("no player to heal");
        return;
    }
    // With a maximum of 200, health 180 plus 40 ends at 200, while 100 plus 40 ends at 140.
    stats->health =
        stats->health + amount < stats->maxHealth ? stats->health + amount : stats->maxHealth;
}

void NewHealthBarC::onTriggerEnter(engine::Collider& other) {
    const std::string& name = other.gameObject().name();
    // The comparison is exact: these two names heal, and a name with another suffix does not.
    if (name == "PotionC" || name == "PotionC(Clone)") {
        increaseHealth(40);
    }
}

// One flag serves all the messages, so after the first complaint the later ones stay silent, even
// when their cause is different. This keeps update from logging on every frame.
void NewHealthBarC::complainOnce(const char* what) {
    if (!complained_) {
        complained_ = true;
        engine::log(gameObject().name() + ": NewHealthBarC: " + what +
                    "; the bars stay as they are");
    }
}

PROWL_COMPONENT(NewHealthBarC) {
    t.field("health", &NewHealthBarC::health)
        .field("power", &NewHealthBarC::power)
        .help("The quest's time budget bar.")
        .field("stamina", &NewHealthBarC::stamina)
        .field("player", &NewHealthBarC::player)
        .help("Whose statistics are shown; the object tagged Player when unset.")
        .op("increaseHealth", &NewHealthBarC::increaseHealth);
}

} // namespace game
