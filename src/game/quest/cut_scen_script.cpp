/*
 * Raises the class-wide questmain flag at scene start, then uses InappScript::count as one shared
 * index into PlayerTextures for the ModelRig of each animal.
 */
#include "game/quest/cut_scen_script.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/render/model_rig.h"
#include "game/frontend/inapp_script.h"
#include "game/quest/quest_manager.h"

#include <string>

namespace game {

void CutScenScript::start() {
    QuestManager::questmain = true;
    const int choice = InappScript::count;
    // The flag is already up here, so a bad index costs only the skins. With three textures,
    // choices 0 to 2 pass and 3 is logged and dropped.
    if (choice < 0 || choice >= static_cast<int>(PlayerTextures.size())) {
        engine::log(gameObject().name() + ": CutScenScript: no skin for choice " +
                    std::to_string(choice) + " in PlayerTextures; the animals keep theirs");
        return;
    }
    for (const auto& animal : Player) {
        auto* rig = animal ? animal->getComponentInChildren<engine::ModelRig>(true) : nullptr;
        // An empty handle lands here too, so one gap in Player does not stop the remaining
        // animals.
        if (!rig) {
            engine::log(gameObject().name() + ": CutScenScript: an animal of Player has no "
                                              "ModelRig");
            continue;
        }
        rig->setSkin(PlayerTextures[static_cast<std::size_t>(choice)]);
    }
}

PROWL_COMPONENT(CutScenScript) {
    t.field("Player", &CutScenScript::Player)
        .field("PlayerTextures", &CutScenScript::PlayerTextures)
        .help("The model skin for each skin choice, by the choice's index.");
}

} // namespace game
