/*
 * Returns the stored settings to their first-run state.
 */
#include "game/state/saved_game.h"

#include "engine/settings/settings_store.h"
#include "game/state/keys.h"

namespace game {

void resetSavedGame(engine::SettingsStore& store) {
    // Must come first, since it would also wipe the zeros written below.
    store.removeAll();
    store.setInt(keys::SavedQuest, 0);
    store.setInt(keys::Tutorial, 0);
    store.remove(keys::FreeModeLock);
    store.setInt(keys::plr1, 0);
    store.setInt(keys::plr2, 0);
    store.setInt(keys::TotalScore, 0);
    store.setInt(keys::MenuTutorial, 0);
    store.setInt(keys::InappTutorial, 0);
}

} // namespace game
