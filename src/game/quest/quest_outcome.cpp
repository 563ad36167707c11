// How a level ends: success, game over with the skip offer, next quest and game completion.
#include "engine/animation/legacy_animation.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/advertising.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/creatures/bear_walk_script.h"
#include "game/hud/gui_functions.h"
#include "game/player/dogsactive.h"
#include "game/player/player_input_controller_c.h"
#include "game/quest/quest_manager.h"
#include "game/quest/quest_progress.h"
#include "game/state/keys.h"
#include "game/state/level_analytics.h"
#include "game/state/require.h"
#include "game/state/services.h"

namespace game {

namespace {
// Holds at the largest int rather than overflowing: 12 gives 13, 0x7fffffff gives itself.
int nextQuest(int q) {
    return q < 0x7fffffff ? q + 1 : q;
}
} // namespace

// The common win path, called by update for each quest except 2. Leopard must still exist, unlike
// its child; the interface goes at once and the timed part is left to QuestSuccessRoutine.
void QuestManager::questSuccessfull() {
    questmain = true;
    // The cub may have fallen in the fight; the quest is won all the same.
    if (auto* child = LeopardChild.get()) {
        requireComponent<engine::Animation>(*child, *this, "LeopardChild").crossFade("Idle");
    }
    auto& leopard = require(Leopard, *this, "Leopard");
    requireComponent<PlayerInputControllerC>(leopard, *this, "Leopard").setEnabled(false);
    requireComponent<dogsactive>(gameObject(), *this, "QuestManager").disableComponents();
    require(canvas, *this, "canvas").gameObject().setActive(false);
    require(CFPP, *this, "CFPP").setActive(false);
    hideGUI();
    startCoroutine(QuestSuccessRoutine());
    hideActiveArrow();
}

// Success is raised before the first wait, while the celebration starts after 2 seconds and lasts
// 5. The success box follows one second later, 8 seconds in all.
engine::Task QuestManager::QuestSuccessRoutine() {
    Success = true;
    engine::log("SUCCESS");
    hidePlayerMarkers();
    co_await engine::waitForSeconds(2.0f);
    celebrate = true;
    playSound(successSound, 0.8f);
    require(questProgress, *this, "questProgress").startCelebrateAnim = true;
    co_await engine::waitForSeconds(5.0f);
    celebrate = false;
    co_await engine::waitForSeconds(1.0f);
    require(guiFunc, *this, "guiFunc").showSuccessBox();
    // A win clears the failures GameOver has counted towards its skip offer.
    skip = 0;
}

// Quest 2's ending. It leaves Leopard and celebrate alone, and sets Success itself because its
// coroutine only plays the staged scene.
void QuestManager::LevelThreeSuccess() {
    questmain = true;
    requireComponent<dogsactive>(gameObject(), *this, "QuestManager").disableComponents();
    require(canvas, *this, "canvas").gameObject().setActive(false);
    require(CFPP, *this, "CFPP").setActive(false);
    hideGUI();
    hideActiveArrow();
    Success = true;
    engine::log("SUCCESS");
    hidePlayerMarkers();
    startCoroutine(Level3SuccessWait());
}

engine::Task QuestManager::Level3SuccessWait() {
    require(enemycanvus, *this, "enemycanvus").setActive(false);
    requireAt(players, 0, *this, "players").setActive(false);
    require(Cam4, *this, "Cam4").setActive(true);
    require(DummyLeoPardAttack, *this, "DummyLeoPardAttack").setActive(true);
    requireComponent<engine::Animator>(require(Cage, *this, "Cage"), *this, "Cage")
        .setEnabled(true);
    co_await engine::waitForSeconds(2.0f);
    // The steps are timed from the start of the routine: the bear's script at 2 seconds, the
    // attack and its sound at 7, the success sound at 9 and the success box at 11.
    requireComponent<BearWalkScript>(require(DeathBear, *this, "DeathBear"), *this, "DeathBear")
        .setEnabled(true);
    co_await engine::waitForSeconds(5.0f);
    auto& attacker = require(DummyLeoPardAttack, *this, "DummyLeoPardAttack");
    requireComponent<engine::Animator>(attacker, *this, "DummyLeoPardAttack").play("Attack");
    // Follows the same empty-clip rule as playSound but uses the AudioSource on ObjSound, which is
    // required only when there is a clip.
    if (!LeoPardSound.empty()) {
        auto& src = require(ObjSound, *this, "ObjSound");
        requireComponent<engine::AudioSource>(src, *this, "ObjSound")
            .playOneShot(LeoPardSound, 1.0f);
    }
    co_await engine::waitForSeconds(2.0f);
    playSound(successSound, 0.8f);
    co_await engine::waitForSeconds(2.0f);
    require(guiFunc, *this, "guiFunc").showSuccessBox();
    skip = 0;
}

// Shows the box at once, with no waits, and leaves Success, questmain and the skip count as they
// are.
void QuestManager::SleepLevelSuccess() {
    hidePlayerMarkers();
    playSound(successSound, 0.8f);
    require(guiFunc, *this, "guiFunc").showSuccessBox();
}

void QuestManager::GameOver() {
    questmain = false;
    // The count is class-wide, so it carries over when the level is reloaded after a failure.
    ++skip;
    reportLevelEvent(*this, "Failed", "Level_Failed");
    death = true;
    requireComponent<dogsactive>(gameObject(), *this, "QuestManager").disableComponents();
    require(CFPP, *this, "CFPP").setActive(true);
    hideGUI();
    require(enemycanvus, *this, "enemycanvus").setActive(false);
    hidePlayerMarkers();
    hideActiveArrow();
    engine::log("Game Over Called");
    // Counting from 0, failures 1 and 2 open the game-over panel and failure 3 brings the skip
    // offer. skipOffer then sets the count back to 0, so another offer takes three more.
    if (skip >= 3) {
        engine::log("Skip");
        startCoroutine(skipOffer());
    } else {
        // Opened by its clip, which also undoes a time-up panel's closing.
        playPanelClip("GameOver_Open");
        if (auto* ads = service<engine::Advertising>(*this, "advertising")) {
            ads->showBanner();
        }
    }
    playSound(failureSound, 1.0f);
}

engine::Task QuestManager::skipOffer() {
    co_await engine::waitForSeconds(0.5f);
    require(require(guiFunc, *this, "guiFunc").SkipWindow, *this, "SkipWindow").setActive(true);
    skip = 0;
}

// Declining the offer resumes what GameOver left out in its skip branch: the panel and the banner.
void QuestManager::NOSkip() {
    require(require(guiFunc, *this, "guiFunc").SkipWindow, *this, "SkipWindow").setActive(false);
    // Opened by its clip, which also undoes a time-up panel's closing.
    playPanelClip("GameOver_Open");
    if (auto* ads = service<engine::Advertising>(*this, "advertising")) {
        ads->showBanner();
    }
}

// Only records the request and asks for the video. The quest number moves when update finds
// YesSkip at 1 and runs carryOutSkip.
void QuestManager::SkipLevel() {
    auto* s = store();
    if (!s) {
        return;
    }
    s->setInt(keys::Skip, 1);
    if (auto* ads = service<engine::Advertising>(*this, "advertising")) {
        ads->showRewardedVideo();
    }
}

// Advances at once, without the YesSkip flag. The new number is stored before MainScene loads,
// because start reads it back from the settings there.
void QuestManager::Skippp() {
    questId = nextQuest(questId);
    storeCareerQuest(questId);
    require(questProgress, *this, "questProgress").goToArea = true;
    getQuest(questId);
    time = 100.0;
    loadScene("MainScene");
}

void QuestManager::startNext() {
    // showTargets only switches icons on, so those of the finished quest must be cleared here or
    // they would stay beside the new ones.
    for (const auto& icon : animals) {
        if (icon) {
            icon->setActive(false);
            setChildText(*icon, "");
        }
    }
    // Has to be back at the top before new rows are laid out, as setPivot counts down from the
    // current value.
    pivotPoint = 190.13f;
    questId = nextQuest(questId);
    storeCareerQuest(questId);
    require(questProgress, *this, "questProgress").goToArea = true;
    getQuest(questId);
    time = 100.0;
    loadScene("MainScene");
}

void QuestManager::adshow() {
    if (auto* ads = service<engine::Advertising>(*this, "advertising")) {
        ads->showInterstitial();
    }
    // Flips between 0 and 1 on each call, whether or not an advertising service was found.
    ad = ad == 0 ? 1 : 0;
    engine::log("showad");
}

// Waits 3 seconds, hides the objectives panel and sets the closing message, then plays the closing
// clip 2 seconds later.
engine::Task QuestManager::gameComplete() {
    co_await engine::waitForSeconds(3.0f);
    require(panel, *this, "panel").gameObject().setActive(false);
    setChildText(require(gameOverPanel, *this, "gameOverPanel").gameObject(),
                 "FROM NOW, HORSE RULES !");
    co_await engine::waitForSeconds(2.0f);
    playPanelClip("GameOver_Close");
    co_await engine::waitForSeconds(2.0f);
}

} // namespace game
