// Hiding and showing the level interface, and the driver's small operations.
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/combat/furious_attack.h"
#include "game/frontend/gameplay.h"
#include "game/player/ai_friend_c.h"
#include "game/player/dogsactive.h"
#include "game/quest/quest_manager.h"
#include "game/state/require.h"

namespace game {

namespace {
// This child of the HUD root is never brought back once the interface has hidden it.
constexpr std::size_t kHiddenForGood = 15;
} // namespace

// Counterpart of showGUI. Everything reached through require must be assigned, and the steps run
// in order, so questmain is already up while the HUD children are being hidden.
void QuestManager::hideGUI() {
    questmain = true;
    canvashide();
    auto& layer = requireChild(require(minimap, *this, "minimap"), 1, *this, "minimap");
    requireComponent<engine::Canvas>(layer, *this, "minimap child 1").setEnabled(false);
    requireComponent<dogsactive>(gameObject(), *this, "QuestManager").disableComponents();
    require(CFPP, *this, "CFPP").setActive(false);
}

void QuestManager::showGUI() {
    questmain = false;
    canvasshow();
    require(CFPP, *this, "CFPP").setActive(true);
    requireComponent<dogsactive>(gameObject(), *this, "QuestManager").enableComponents();
    auto& layer = requireChild(require(minimap, *this, "minimap"), 1, *this, "minimap");
    requireComponent<engine::Canvas>(layer, *this, "minimap child 1").setEnabled(true);
}

// A child's switched-off image marks it as hidden by canvashide, so canvasshow restores exactly
// those.
void QuestManager::canvashide() {
    auto& root = require(canvas, *this, "canvas").gameObject();
    for (std::size_t i = 0; i < root.transform().childCount(); ++i) {
        auto& child = root.transform().child(i).gameObject();
        // Children that were already off keep their image on, which leaves them unmarked for
        // canvasshow. It also means a second hide in a row changes nothing.
        if (!child.activeSelf()) {
            continue;
        }
        child.setActive(false);
        // The child at index 15 is switched off without the mark, and so needs no Image of its
        // own.
        if (i != kHiddenForGood) {
            requireComponent<engine::Image>(child, *this, "canvas child").setEnabled(false);
        }
    }
}

void QuestManager::canvasshow() {
    auto& root = require(canvas, *this, "canvas").gameObject();
    for (std::size_t i = 0; i < root.transform().childCount(); ++i) {
        if (i == kHiddenForGood) {
            continue;
        }
        auto& child = root.transform().child(i).gameObject();
        // Each child except number 15 must carry an Image here, even one that is still showing,
        // because the component is fetched before its mark is tested.
        auto& image = requireComponent<engine::Image>(child, *this, "canvas child");
        if (!image.enabled()) {
            child.setActive(true);
            image.setEnabled(true);
        }
    }
}

void QuestManager::ButtonClickSound() {
    playSound(ClickSound, 1.0f);
}

void QuestManager::enableChild1() {
    for (const auto& o : OrgnalPlayers) {
        if (o) {
            o->setActive(false);
        }
    }
    for (const auto& o : DumyPlayers) {
        if (o) {
            o->setActive(true);
        }
    }
}

void QuestManager::enableChild2() {
    auto& cub = require(childHorse2, *this, "childHorse2");
    cub.setActive(true);
    requireComponent<AIfriendC>(cub, *this, "childHorse2").allowFollowing = true;
}

void QuestManager::startFuriousAttack() {
    requireComponent<FuriousAttack>(activePlayer(), *this, "players").showTargets();
}

// arrow runs parallel to players: both are indexed by gameplay::count, so the two lists need the
// same order.
void QuestManager::hideActiveArrow() {
    requireAt(arrow, gameplay::count, *this, "arrow").setActive(false);
}

void QuestManager::showActiveArrow() {
    requireAt(arrow, gameplay::count, *this, "arrow").setActive(true);
}

// The markers are found by position, as children 9 and 10 of players[0]. Reordering that object's
// children would make this switch off something else.
void QuestManager::hidePlayerMarkers() {
    auto& first = requireAt(players, 0, *this, "players");
    requireChild(first, 9, *this, "players[0]").setActive(false);
    requireChild(first, 10, *this, "players[0]").setActive(false);
}

} // namespace game
