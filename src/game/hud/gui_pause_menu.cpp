// The pause menu, the quest-info panel and the ways out of a level: restart and home.
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/services/advertising.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/frontend/connection_guard.h"
#include "game/hud/gui_functions.h"
#include "game/hud/level_panels.h"
#include "game/hud/options_panel.h"
#include "game/hud/scene_exits.h"
#include "game/state/keys.h"
#include "game/state/level_analytics.h"
#include "game/state/require.h"
#include "game/state/services.h"

namespace game {

namespace {
// A handle that yields no object is skipped, so callers can pass panels that a level leaves
// unassigned.
void setShown(const engine::Handle<engine::GameObject>& o, bool shown) {
    if (auto* object = o.get()) {
        object->setActive(shown);
    }
}
// The advertising service is optional: without it the menus work as usual, just with no banner.
void banner(const engine::Component& self, bool shown) {
    if (auto* ads = service<engine::Advertising>(self, "advertising")) {
        shown ? ads->showBanner() : ads->hideBanner();
    }
}
} // namespace

void GUIFunctions::update() {
    if (startFlow) {
        // The last shown animal is the one in play.
        for (const auto& candidate : playerList) {
            // There is no break, so the later of two shown animals wins; with none shown, player
            // keeps the value it had.
            if (candidate && candidate->activeSelf()) {
                player = candidate;
            }
        }
        startFlow = false;
    }
    // Must stay ahead of the returns below, or focus would be followed only in frames where the
    // pause key is pressed.
    followWindowFocus();
    const auto* input = world().services().get<engine::Input>();
    if (!input || !input->getButtonDown("Pause")) {
        return;
    }
    if (const auto* panel = options.get(); panel && panel->holdsKeys()) {
        return;
    }
    // The keys work the pause button: only while it is on screen, or to close the menu.
    const auto* button = pausebtn.get();
    if (showWindow || (button && button->activeInHierarchy())) {
        OnOffMenu();
    }
}

// Holds the game while the window is out of focus. pausedByFocus_ records that this method stopped
// the clock, so the return of focus restarts only a stop made here.
void GUIFunctions::followWindowFocus() {
    const auto* input = world().services().get<engine::Input>();
    if (!input) {
        return;
    }
    if (!input->focused()) {
        // A clock already at 0 belongs to a menu or the info panel. The flag then stays false, and
        // regaining focus leaves that hold in place.
        if (!pausedByFocus_ && world().time().timeScale > 0.0f) {
            pausedByFocus_ = true;
            world().setTimeScale(0.0f);
        }
        return;
    }
    if (pausedByFocus_) {
        pausedByFocus_ = false;
        // A menu opened meanwhile keeps the game held.
        if (!showWindow) {
            world().setTimeScale(1.0f);
        }
    }
}

// One button both opens and closes. A stopped clock counts as open even when showWindow is false,
// so a call while something else holds the game takes the closing branch and starts time again.
void GUIFunctions::OnOffMenu() {
    LevelPanels& qm = require(questM, *this, "questM");
    qm.ButtonClickSound();
    auto& menu = require(pauseWindow, *this, "pauseWindow").gameObject();
    if (showWindow || world().time().timeScale == 0.0f) {
        showWindow = false;
        qm.setPause(false);
        ConnectionGuardC::new_check = false;
        banner(*this, false);
        qm.showGUI();
        setShown(infobtn, true);
        // goHome may have raised this notice; hidden here, it does not greet the player when the
        // menu is next opened.
        setShown(homeNotice, false);
        menu.setActive(false);
        world().setTimeScale(1.0f);
        return;
    }
    setShown(infobtn, false);
    showWindow = true;
    qm.setPause(true);
    ConnectionGuardC::new_check = true;
    banner(*this, true);
    qm.hideGUI();
    menu.setActive(true);
    world().setTimeScale(0.0f);
}

// Repeats the closing half of OnOffMenu without testing the state first. Both must undo everything
// that opening sets, so a new step in the opening half needs its counterpart in each.
void GUIFunctions::Resume() {
    LevelPanels& qm = require(questM, *this, "questM");
    qm.ButtonClickSound();
    banner(*this, false);
    qm.showGUI();
    setShown(infobtn, true);
    showWindow = false;
    world().setTimeScale(1.0f);
    ConnectionGuardC::new_check = false;
    qm.setPause(false);
    setShown(homeNotice, false);
    require(pauseWindow, *this, "pauseWindow").gameObject().setActive(false);
}

void GUIFunctions::Restart() {
    LevelPanels& qm = require(questM, *this, "questM");
    qm.ButtonClickSound();
    reportLevelEvent(*this, "Restart", "Level_Restart");
    if (auto* ads = service<engine::Advertising>(*this, "advertising")) {
        ads->hideBanner();
        ads->showInterstitial();
    }
    auto* store = service<engine::SettingsStore>(*this, "settings");
    auto* scenes = service<engine::SceneManager>(*this, "scene");
    // Checked before the animal is destroyed and the clock restarted, so a missing service leaves
    // both untouched.
    if (!store || !scenes) {
        return;
    }
    store->setString(keys::Scene, "MainScene");
    // Null after the animal's death, which lets the same button restart a failed quest.
    if (auto* animal = qm.activePlayerIfAlive()) {
        world().destroy(*animal);
    }
    // This flag is static and outlives the scene, so it is cleared before the load; left set, it
    // would still be true in the next scene.
    ConnectionGuardC::new_check = false;
    world().setTimeScale(1.0f);
    // The loading scene sits two places before the level and opens the stored scene.
    const std::string loading = sceneAtOffset(world(), -2);
    if (loading.empty()) {
        engine::log("Restart: no loading scene two places before " + scenes->activeScene() +
                    " in the build order; opening MainScene directly");
        scenes->loadScene("MainScene");
        return;
    }
    // Example: a level at build index 5 opens index 3. A level at index 1 has nothing two places
    // before it and takes the direct load above.
    scenes->loadScene(scenes->activeBuildIndex() - 2);
}

// The shared end of both ways home. If the menu scene is missing it returns before touching the
// clock, so a held level stays held under the notice.
void GUIFunctions::goHome() {
    banner(*this, false);
    ConnectionGuardC::new_check = false;
    if (!sceneAvailable(world(), "MainMenu")) {
        engine::log("Home: the scene MainMenu is not in this build");
        if (auto* notice = homeNotice.get()) {
            notice->setActive(true);
        }
        return;
    }
    world().setTimeScale(1.0f);
    world().services().get<engine::SceneManager>()->loadScene("MainMenu");
}

void GUIFunctions::Exit() {
    reportLevelEvent(*this, "Home", "Home");
    // Has to run before goHome, which leaves the scene; ExitFail skips it, so a failed quest stays
    // selected.
    require(questM, *this, "questM").startNext();
    goHome();
}

void GUIFunctions::ExitFail() {
    reportLevelEvent(*this, "Home", "Home");
    goHome();
}

void GUIFunctions::TestLoad() {
    if (auto* scenes = service<engine::SceneManager>(*this, "scene")) {
        scenes->loadScene("Loading");
    }
}

void GUIFunctions::OpenInfoPanel() {
    LevelPanels& qm = require(questM, *this, "questM");
    auto& panel = require(questInfoPanel, *this, "questInfoPanel").gameObject();
    ConnectionGuardC::new_check = true;
    qm.ButtonClickSound();
    qm.hideGUI();
    banner(*this, true);
    panel.setActive(true);
    // This also silences the pause key, since update accepts it only while the button is on screen
    // or showWindow is set, and this panel leaves showWindow alone.
    setShown(pausebtn, false);
    if (auto* text = panel.getComponentInChildren<engine::Text>(true)) {
        // Read at each opening, so the text follows the quest now selected.
        text->text = qm.questDescription();
    }
    world().setTimeScale(0.0f);
}

// Undoes OpenInfoPanel. Neither of the two touches showWindow or the driver's pause flag; those
// belong to the pause menu.
void GUIFunctions::CloseInfoPanel() {
    LevelPanels& qm = require(questM, *this, "questM");
    world().setTimeScale(1.0f);
    ConnectionGuardC::new_check = false;
    banner(*this, false);
    qm.ButtonClickSound();
    qm.showGUI();
    setShown(pausebtn, true);
    setShown(infobtn, true);
    require(questInfoPanel, *this, "questInfoPanel").gameObject().setActive(false);
}

} // namespace game
