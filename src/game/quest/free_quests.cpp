/*
 * Puts a fixed hint into the side notice's child text for quest 4 and ignores every other quest
 * number.
 */
#include "game/quest/free_quests.h"

#include "engine/core/registry.h"
#include "engine/ui/widgets.h"
#include "game/state/require.h"

namespace game {

void FreeQuests::StartFreeQuest(int quest) {
    if (quest != 4) {
        return;
    }
    auto& notice = require(sideNotifier, *this, "sideNotifier").gameObject();
    auto* text = notice.getComponentInChildren<engine::Text>(true);
    // The write below has no further null check, so it relies on missingReference not returning.
    if (!text) {
        missingReference(*this, "sideNotifier child text");
    }
    text->text = "Go Sleep to get Baby Wolf";
}

PROWL_COMPONENT(FreeQuests) {
    t.field("sideNotifier", &FreeQuests::sideNotifier)
        .field("FreeQuestVar", &FreeQuests::FreeQuestVar)
        .op("StartFreeQuest", &FreeQuests::StartFreeQuest);
}

} // namespace game
