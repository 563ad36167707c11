/*
 * Runs a menu loading bar that advances by counted frames, not by the progress of a real load.
 * Enabling the component swaps the menu canvas for the loading canvas and sets isStartLoading;
 * update() then fills the bar step by step. When the bar is full, reveal() swaps the canvases back
 * and clears the flag, so update() goes idle.
 */
#include "game/frontend/loadin_bar_main_menu.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/services/platform.h"
#include "engine/ui/widgets.h"
#include "game/frontend/reward_panels.h"
#include "game/state/require.h"

namespace game {

void loadinBarMainMenu::onEnable() {
    // Later re-enables return here, so the loading canvas does not come back once the menu is
    // revealed.
    if (begun_) {
        return;
    }
    begun_ = true;
    if (auto* t = version.get()) {
        if (auto* platform = world().services().get<engine::Platform>()) {
            t->text = "v" + platform->version();
        }
    }
    if (auto* timed = world().findObjectOfType<TimedRewardC>(true)) {
        TimeRewardbtn = timed->handle<TimedRewardC>();
    }
    require(loadingCanvas, *this, "loadingCanvas").setEnabled(true);
    require(mainmenuCanvas, *this, "mainmenuCanvas").setEnabled(false);
    isStartLoading = true;
}

void loadinBarMainMenu::update() {
    // The below-1 test must come before the modulo, which would otherwise divide by zero. With a
    // delay of 3 the bar moves on every third frame, so filling from 0 takes about 300 frames.
    if (!isStartLoading || loading_delay < 1 || world().time().frameCount % loading_delay != 0) {
        return;
    }
    auto& slider = require(loadingSlider, *this, "loadingSlider");
    // Tested before the step is added, so a full bar stays up for one more interval before the
    // menu appears.
    if (slider.value >= 1.0f) {
        reveal();
        return;
    }
    slider.setValue(slider.value + 0.01f);
    if (auto* image = loadingImg.get()) {
        image->fillAmount += 0.01f;
    }
}

void loadinBarMainMenu::reveal() {
    isStartLoading = false;
    require(loadingCanvas, *this, "loadingCanvas").setEnabled(false);
    require(mainmenuCanvas, *this, "mainmenuCanvas").setEnabled(true);
    if (auto* daily = DailyReward.get()) {
        daily->setActive(true);
    }
    if (auto* timed = TimeRewardbtn.get()) {
        timed->showButton();
    }
}

PROWL_COMPONENT(loadinBarMainMenu) {
    t.field("version", &loadinBarMainMenu::version)
        .field("mainmenuCanvas", &loadinBarMainMenu::mainmenuCanvas)
        .field("loadingCanvas", &loadinBarMainMenu::loadingCanvas)
        .field("loadingSlider", &loadinBarMainMenu::loadingSlider)
        .field("loadingImg", &loadinBarMainMenu::loadingImg)
        .field("loading_delay", &loadinBarMainMenu::loading_delay)
        .atLeast(1)
        .field("DailyReward", &loadinBarMainMenu::DailyReward)
        .field("isStartLoading", &loadinBarMainMenu::isStartLoading);
}

} // namespace game
