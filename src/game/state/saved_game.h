#pragma once

namespace engine {
class SettingsStore;
}

namespace game {

// The main menu's reset: forgets everything stored, the reward timers and the consent included,
// then writes the first-run values the menus expect to find.
void resetSavedGame(engine::SettingsStore& store);

} // namespace game
