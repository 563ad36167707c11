/*
 * Steps through the tutorial pages one press at a time, then marks the tutorial done and loads the
 * next scene. `progress` is the index of the page to show next, so the page on screen is the one
 * before it. Skip() and the press after the last page both end in finish().
 */
#include "game/hud/tutorials.h"

#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/settings/settings_store.h"
#include "game/hud/level_panels.h"
#include "game/state/keys.h"
#include "game/state/require.h"
#include "game/state/services.h"

namespace game {

// Without a settings store nothing happens at all: the panel stays up and no scene is loaded, so
// the tutorial never ends without being recorded.
void Tutorials::finish() {
    auto* store = service<engine::SettingsStore>(*this, "settings");
    if (!store) {
        return;
    }
    store->setInt(keys::Tutorial, 1);
    require(tutorialPanel, *this, "tutorialPanel").setActive(false);
    if (auto* scenes = service<engine::SceneManager>(*this, "scene")) {
        scenes->loadScene("InappPurchase");
    }
}

void Tutorials::Skip() {
    require(SkipButton, *this, "SkipButton").setActive(false);
    auto* store = service<engine::SettingsStore>(*this, "settings");
    if (!store) {
        return;
    }
    auto& level = requireComponent<LevelPanels>(gameObject(), *this, "level driver");
    // Set before finish(), which asks for the scene change.
    level.setQuestID(store->getInt(keys::Quest));
    finish();
}

void Tutorials::tutorialOk() {
    // With 8 pages, presses 0 to 7 show a page and the next finds 8 > 7 and finishes. The cast to
    // int matters for an empty list: 0 > -1 ends at once, where an unsigned size less 1 would wrap
    // to a huge number.
    if (progress > static_cast<int>(pages.size()) - 1) {
        finish();
        return;
    }
    if (progress == 0 && static_cast<int>(pages.size()) <= kJoystickPage) {
        engine::log(gameObject().name() + ": Tutorials: the panel has " +
                    std::to_string(pages.size()) + " pages; the joystick comes back on page " +
                    std::to_string(kJoystickPage) + ", which it does not reach");
    }
    require(IntObj, *this, "IntObj").setActive(false);
    require(tutorialPanel, *this, "tutorialPanel").setActive(true);
    requireAt(pages, progress, *this, "pages").setActive(true);
    // The first page has no page before it to hide, and it leaves the joystick as it was.
    if (progress >= 1) {
        requireAt(pages, progress - 1, *this, "pages").setActive(false);
        // Hidden on each later page and put back just below on the joystick page, so the page
        // after that one hides it again.
        require(joystick, *this, "joystick").setActive(false);
        if (progress == kJoystickPage) {
            require(joystick, *this, "joystick").setActive(true);
        }
    }
    ++progress;
}

PROWL_COMPONENT(Tutorials) {
    t.field("pages", &Tutorials::pages)
        .field("tutorialPanel", &Tutorials::tutorialPanel)
        .field("IntObj", &Tutorials::IntObj)
        .field("joystick", &Tutorials::joystick)
        .field("SkipButton", &Tutorials::SkipButton)
        .op("tutorialOk", &Tutorials::tutorialOk)
        .op("Skip", &Tutorials::Skip);
}

} // namespace game
