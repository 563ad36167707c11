/*
 * Handles the boxes that frame a quest, along with the eat button and the run button's colour.
 * showInfoBox hides the interface and opens the quest's statement; hideInfoBox closes it and
 * either gives the controls back through restoreControls or opens the rate box first, whose
 * HideRateUs ends in the same restoreControls. After a quest, showSuccessBox adds the score and
 * hideSuccessStartNext moves on to the next one. The quest number, the active player and the
 * objectives panel all come from questM, so it must be set before a box is opened or closed.
 */
#include "game/hud/gui_functions.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/services/advertising.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/frontend/connection_guard.h"
#include "game/hud/level_panels.h"
#include "game/hud/options_panel.h"
#include "game/hud/player_controls.h"
#include "game/state/adids.h"
#include "game/state/implementation.h"
#include "game/state/keys.h"
#include "game/state/level_analytics.h"
#include "game/state/require.h"
#include "game/state/services.h"

namespace game {

void GUIFunctions::awake() {
    // Either of these may be unassigned and is then skipped.
    for (const auto* hidden : {&joystic, &level1}) {
        if (auto* o = hidden->get()) {
            o->setActive(false);
        }
    }
    if (auto* qm = findImplementation<LevelPanels>(world(), true)) {
        questM = interfaceHandle(qm);
    }
}

// For these quests hideInfoBox opens the rate box before the controls come back.
bool GUIFunctions::asksForRating(int quest) {
    return quest == 2 || quest == 10;
}

// Gives an index into targets, or -1 for a quest without a picture: quest 17 gives 2, quest 3
// gives -1. The same index is used on reportedTarget_, so a new picture number needs room there as
// well.
int GUIFunctions::targetPicture(int quest) {
    switch (quest) {
    case 1:
        return 0;
    case 4:
        return 1;
    case 6:
    case 17:
        return 2;
    case 2:
    case 14:
        return 3;
    case 5:
    case 9:
    case 10:
    case 11:
    case 13:
        return 4;
    case 7:
    case 16:
        return 5;
    case 15:
        return 6;
    default:
        return -1;
    }
}

void GUIFunctions::showInfoBox(const std::string& statement, int quest) {
    // Undone by showGUI in restoreControls, once the statement box, and the rate box if there is
    // one, has been closed.
    require(questM, *this, "questM").hideGUI();
    if (auto* ads = service<engine::Advertising>(*this, "advertising")) {
        ads->showBanner();
    }
    auto& background = require(infoBox, *this, "infoBox");
    auto& box = background.gameObject();
    box.setActive(true);
    // A later cutscene wait hides the interface while the box is still open, and that hiding
    // switches off the box's own background as its mark; the box being shown is not hidden.
    background.setEnabled(true);
    if (auto* text = box.getComponentInChildren<engine::Text>(true)) {
        text->text = statement;
    }
    // The box is shared by all quests, so the picture of an earlier one has to go before this
    // quest's is shown.
    for (const auto& t : targets) {
        if (t) {
            t->setActive(false);
        }
    }
    // Started before the return below, so that quests without a picture get the delayed OK button
    // too.
    startCoroutine(okDelay());
    const int pic = targetPicture(quest);
    if (pic < 0) {
        return;
    }
    // A list that is too short and an unassigned entry both end up as null and are reported the
    // same way.
    auto* picture = pic < static_cast<int>(targets.size())
                        ? targets[static_cast<std::size_t>(pic)].get()
                        : nullptr;
    if (picture) {
        picture->setActive(true);
    } else if (!reportedTarget_[static_cast<std::size_t>(pic)]) {
        // The box opens without it; said once per missing picture.
        reportedTarget_[static_cast<std::size_t>(pic)] = true;
        engine::log(gameObject().name() + ": GUIFunctions: targets[" + std::to_string(pic) +
                    "] is not assigned; quest " + std::to_string(quest) +
                    " opens without its picture");
    }
}

// Holds the OK button back for two seconds after the box opens, so the statement cannot be
// dismissed at once.
engine::Task GUIFunctions::okDelay() {
    require(infoBoxOk, *this, "infoBoxOk").setActive(false);
    co_await engine::waitForSeconds(2.0f);
    require(infoBoxOk, *this, "infoBoxOk").setActive(true);
}

void GUIFunctions::showSuccessBox() {
    reportLevelEvent(*this, "Success", "Level_Success");
    if (auto* ads = service<engine::Advertising>(*this, "advertising")) {
        ads->showBanner();
    }
    require(successBox, *this, "successBox").gameObject().setActive(true);
    auto* store = service<engine::SettingsStore>(*this, "settings");
    // Without settings the box still opens, but no score is added and new_check is left as it was.
    if (!store) {
        return;
    }
    // Each call adds 100, so a stored 300 becomes 400; calling this twice for one success would
    // count it twice.
    store->setInt(keys::TotalScore, store->getInt(keys::TotalScore) + 100);
    // Stays set while the success box is up; hideSuccessStartNext clears it.
    ConnectionGuardC::new_check = true;
}

namespace {
// Quests whose objectives panel is shown when their statement box closes.
bool showsPanel(int quest) {
    switch (quest) {
    case 1:
    case 5:
    case 6:
    case 7:
    case 9:
    case 11:
    case 13:
    case 14:
    case 16:
    case 17:
        return true;
    default:
        return false;
    }
}
} // namespace

void GUIFunctions::hideInfoBox() {
    LevelPanels& qm = require(questM, *this, "questM");
    qm.ButtonClickSound();
    reportLevelEvent(*this, "Start", "Level_Start");
    if (auto* ads = service<engine::Advertising>(*this, "advertising")) {
        ads->hideBanner();
        ads->showInterstitial();
    }
    // Quests 2 and 10 are not in showsPanel. Quest 10 gets its panel when the rate box closes, in
    // HideRateUs.
    if (showsPanel(qm.getQuestID())) {
        require(qm.objectivesPanel(), *this, "questM.panel").gameObject().setActive(true);
    }
    if (asksForRating(qm.getQuestID())) {
        // The controls stay hidden until the rate box closes.
        require(rateBox, *this, "rateBox").setActive(true);
        // Closed here because restoreControls, which closes it for the other quests, runs only
        // after the rate box.
        require(infoBox, *this, "infoBox").gameObject().setActive(false);
        return;
    }
    restoreControls();
}

// The common end of hideInfoBox and HideRateUs. It also closes the statement box, which is
// harmless after a rate box, where that box is closed already.
void GUIFunctions::restoreControls() {
    LevelPanels& qm = require(questM, *this, "questM");
    qm.showGUI();
    if (qm.getQuestID() == 0) {
        require(qm.firstQuestObject(), *this, "questM.level1").setActive(true);
    }
    // These five are optional and skipped when unassigned, while Runbtn and infoBox below go
    // through require.
    for (const auto* ref : {&MainCanvas, &CFPP, &pausebtn, &infobtn, &HealthImg}) {
        if (auto* o = ref->get()) {
            o->setActive(true);
        }
    }
    require(Runbtn, *this, "Runbtn").gameObject().setActive(true);
    require(infoBox, *this, "infoBox").gameObject().setActive(false);
    qm.activePlayer().setTag("Player");
}

void GUIFunctions::Rate() {
    // No URL service is reachable from a level yet; the page is named in the log.
    engine::log("Rate: " + Adids::storePageUrl());
    // The rate box stays up after this; HideRateUs is what closes it and gives the controls back.
    require(rateBox, *this, "rateBox").setActive(true);
    world().setTimeScale(1.0f);
}

void GUIFunctions::HideRateUs() {
    LevelPanels& qm = require(questM, *this, "questM");
    qm.ButtonClickSound();
    require(rateBox, *this, "rateBox").setActive(false);
    // Of the two quests that ask for a rating, only 10 has its objectives panel shown; quest 2
    // goes on without it.
    if (qm.getQuestID() == 10) {
        require(qm.objectivesPanel(), *this, "questM.panel").gameObject().setActive(true);
    }
    restoreControls();
    world().setTimeScale(1.0f);
}

void GUIFunctions::hideSuccessStartNext() {
    ConnectionGuardC::new_check = false;
    if (auto* ads = service<engine::Advertising>(*this, "advertising")) {
        ads->hideBanner();
    }
    LevelPanels& qm = require(questM, *this, "questM");
    qm.ButtonClickSound();
    // Time runs again and the success box is gone before startNext is called, so the next quest
    // does not begin behind a held game or an old box.
    world().setTimeScale(1.0f);
    require(successBox, *this, "successBox").gameObject().setActive(false);
    qm.startNext();
    qm.adshow();
}

// Takes one bite off the bar per call and returns whether eating goes on. The pace follows the
// number of calls, not the time passed: from a full 1.0, 66 calls leave about 0.01, the 67th takes
// it just below zero and still returns true, and the 68th ends the meal.
bool GUIFunctions::Eatbar() {
    if (eatProgress > 0.0f) {
        eatProgress -= 0.015f;
        require(EatBAR, *this, "EatBAR").fillAmount = eatProgress;
        allowEat = true;
        return true;
    }
    require(Eat, *this, "Eat").gameObject().setActive(false);
    // Refilled here for the next meal. The bar itself is not redrawn until the next call that
    // takes a bite.
    eatProgress = 1.0f;
    allowEat = false;
    engine::log("eat End");
    engine::GameObject& player = require(questM, *this, "questM").activePlayer();
    requireComponent<PlayerControls>(player, *this, "active player").stopEating();
    return false;
}

void GUIFunctions::showEat() {
    // The player is told before the button appears; without a player the button is shown all the
    // same.
    if (auto* player = findImplementation<PlayerControls>(world())) {
        player->foodInReach();
    }
    require(Eat, *this, "Eat").gameObject().setActive(true);
}

void GUIFunctions::hideEat() {
    require(Eat, *this, "Eat").gameObject().setActive(false);
}

void GUIFunctions::ChangeRunBtnColor() {
    // 0xBA is 186, so each colour channel is about 0.73. The button is grey while FastRun is set
    // and goes back to full colour when it is not, so this has to be called after FastRun changes.
    constexpr float kGrey = 0xBA / 255.0f;
    require(Runbtn, *this, "Runbtn").colour =
        PlayerControls::FastRun ? engine::Vec4(kGrey, kGrey, kGrey, 1.0f) : engine::Vec4(1.0f);
}

// The op names are strings of their own, so a renamed method keeps its registered name until the
// string is changed too. showInfoBox and Eatbar have no op here.
PROWL_COMPONENT(GUIFunctions) {
    t.field("SkipWindow", &GUIFunctions::SkipWindow)
        .field("infoBox", &GUIFunctions::infoBox)
        .field("infoBoxOk", &GUIFunctions::infoBoxOk)
        .field("successBox", &GUIFunctions::successBox)
        .field("targets", &GUIFunctions::targets)
        .field("Runbtn", &GUIFunctions::Runbtn)
        .field("Eat", &GUIFunctions::Eat)
        .field("EatBAR", &GUIFunctions::EatBAR)
        .field("MainCanvas", &GUIFunctions::MainCanvas)
        .field("CFPP", &GUIFunctions::CFPP)
        .field("pausebtn", &GUIFunctions::pausebtn)
        .field("infobtn", &GUIFunctions::infobtn)
        .field("HealthImg", &GUIFunctions::HealthImg)
        .field("pauseWindow", &GUIFunctions::pauseWindow)
        .field("options", &GUIFunctions::options)
        .field("questInfoPanel", &GUIFunctions::questInfoPanel)
        .field("rateBox", &GUIFunctions::rateBox)
        .field("fader", &GUIFunctions::fader)
        .field("joystic", &GUIFunctions::joystic)
        .field("level1", &GUIFunctions::level1)
        .field("homeNotice", &GUIFunctions::homeNotice)
        .field("playerList", &GUIFunctions::playerList)
        .op("hideInfoBox", &GUIFunctions::hideInfoBox)
        .op("OnOffMenu", &GUIFunctions::OnOffMenu)
        .op("Resume", &GUIFunctions::Resume)
        .op("Restart", &GUIFunctions::Restart)
        .op("Exit", &GUIFunctions::Exit)
        .op("ExitFail", &GUIFunctions::ExitFail)
        .op("TestLoad", &GUIFunctions::TestLoad)
        .op("Rate", &GUIFunctions::Rate)
        .op("HideRateUs", &GUIFunctions::HideRateUs)
        .op("OpenInfoPanel", &GUIFunctions::OpenInfoPanel)
        .op("CloseInfoPanel", &GUIFunctions::CloseInfoPanel)
        .op("hideSuccessStartNext", &GUIFunctions::hideSuccessStartNext)
        .op("showSuccessBox", &GUIFunctions::showSuccessBox)
        .op("showEat", &GUIFunctions::showEat)
        .op("hideEat", &GUIFunctions::hideEat)
        .op("ChangeRunBtnColor", &GUIFunctions::ChangeRunBtnColor);
}

} // namespace game
