/*
 * Keeps one animal, one joystick and one camera active, all picked by the same index,
 * gameplay::count. The three lists must therefore be in matching order. The selection is applied
 * in awake and again in start, and the index is read afresh on each call, so later joystick
 * switches follow the current selection.
 */
#include "game/player/dogsactive.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "game/frontend/gameplay.h"
#include "game/state/require.h"

namespace game {

namespace {

// Everything is switched off before the chosen entry goes on, so an object listed twice still ends
// up active. An index out of range leaves the whole list off, and empty handles are skipped.
void showOnly(std::vector<engine::Handle<engine::GameObject>>& list, int index) {
    for (auto& o : list) {
        if (auto* object = o.get()) {
            object->setActive(false);
        }
    }
    if (index >= 0 && index < static_cast<int>(list.size())) {
        if (auto* object = list[static_cast<std::size_t>(index)].get()) {
            object->setActive(true);
        }
    }
}

} // namespace

void dogsactive::showSelected() {
    world().setTimeScale(1.0f);
    showOnly(germanshepherds, gameplay::count);
    showOnly(joysticks, gameplay::count);
    showOnly(cams, gameplay::count);
}

void dogsactive::awake() {
    showSelected();
}

void dogsactive::start() {
    showSelected();
    // What the selection points at must exist; a gap is reported after the others are shown.
    requireAt(germanshepherds, gameplay::count, *this, "germanshepherds");
    requireAt(joysticks, gameplay::count, *this, "joysticks");
    requireAt(cams, gameplay::count, *this, "cams");
}

void dogsactive::enableComponents() {
    requireAt(joysticks, gameplay::count, *this, "joysticks").setActive(true);
}

void dogsactive::disableComponents() {
    requireAt(joysticks, gameplay::count, *this, "joysticks").setActive(false);
}

// Returns at once; the joystick goes off after kDisableDelay seconds, and it is the one selected
// at that later moment.
void dogsactive::disable() {
    startCoroutine(disableLater());
}

engine::Task dogsactive::disableLater() {
    co_await engine::waitForSeconds(kDisableDelay);
    disableComponents();
}

engine::GameObject& dogsactive::getActivePlayer() const {
    return requireAt(germanshepherds, gameplay::count, *this, "germanshepherds");
}

PROWL_COMPONENT(dogsactive) {
    t.field("germanshepherds", &dogsactive::germanshepherds)
        .field("joysticks", &dogsactive::joysticks)
        .field("cams", &dogsactive::cams)
        .field("completed", &dogsactive::completed)
        .op("enableComponents", &dogsactive::enableComponents)
        .op("disableComponents", &dogsactive::disableComponents)
        .op("disable", &dogsactive::disable);
}

} // namespace game
