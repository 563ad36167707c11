// Quest selection: which groups, start position, props and opening each quest number gets.
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/frontend/gameplay.h"
#include "game/hud/gui_functions.h"
#include "game/hud/minimap_mark.h"
#include "game/player/ai_friend_c.h"
#include "game/quest/quest_manager.h"
#include "game/quest/quests.h"
#include "game/quest/starter_settings.h"
#include "game/state/keys.h"
#include "game/state/require.h"
#include "game/state/services.h"
#include "game/story/cutscene_manager.h"
#include "game/story/vehicle_camera.h"

#include <vector>

namespace game {

namespace {

// The scene's set-up of a quest, beside its entry in the quest table.
const QuestSetup& setupOf(QuestManager& qm, int quest) {
    // Callers need no range check of their own: setupFor() answers a negative number with an empty
    // set-up and a number past the table with the one for later quests.
    return requireComponent<Quests>(qm.gameObject(), qm, "QuestManager").setupFor(quest);
}

} // namespace

// Without a store the call returns before changing anything. Otherwise the scene is set up whether
// or not the table has an entry, and only then does the result of setQuest() decide between
// starting the quest and ending the game. The steps rely on their order: disableEnemies() hides
// the arrow and home2, which settingPositions() and questProps() may show again.
void QuestManager::getQuest(int q) {
    auto* s = store();
    if (!s) {
        return;
    }
    // Free mode overrides the caller: whatever q was passed in, quest 18 is selected.
    if (s->getInt(keys::FreeMode) == 1) {
        q = 18;
    }
    questId = q;
    auto& quests = requireComponent<Quests>(gameObject(), *this, "QuestManager");
    const bool found = quests.setQuest(questId);
    disableEnemies();
    activatingEnemies(questId);
    settingPositions(questId);
    questProps(questId);
    if (found) {
        startQuest = true;
        // These copy the pointers, so the driver and the Quests component share one list of
        // counts. setQuest() allocates new lists on every successful selection, so the pointers
        // have to be taken again after it.
        target = quests.targets;
        Amount = quests.Amount;
        showTargets();
    } else {
        // Quest numbers start at 0, so a table of five entries ends with quest 4, and asking for
        // quest 5 leads here. startQuest, target and Amount keep the values they had.
        auto& end = require(gameOverPanel, *this, "gameOverPanel").gameObject();
        setChildText(end, "Game Completed !");
        playPanelClip("GameOver_Open");
        startCoroutine(gameComplete());
    }
}

// Zone groups are indexed by their own number, so element 0 is not touched and zoneEnemies needs
// at least 15 elements. Level3Zone is not hidden here; a set-up hides it by naming it in
// hideAfter.
void QuestManager::disableEnemies() {
    for (int i = 1; i <= 14; ++i) {
        const std::string field = "zone" + std::to_string(i) + "enemies";
        require(zoneEnemies[static_cast<std::size_t>(i)], *this, field.c_str()).setActive(false);
    }
    require(freeQuestenemies, *this, "freeQuestenemies").setActive(false);
    require(home2, *this, "home2").setActive(false);
    hideActiveArrow();
}

void QuestManager::activatingEnemies(int quest) {
    disableEnemies();
    // Turns a resolved group number into its object: 15 and 16 have fields of their own, and the
    // rest index zoneEnemies directly, so 7 gives zoneEnemies[7], reported as "zone7enemies" if
    // missing.
    auto group = [this](int g) -> engine::GameObject& {
        if (g == kFreeRoamGroup) {
            return require(freeQuestenemies, *this, "freeQuestenemies");
        }
        if (g == kLevel3Group) {
            return require(Level3Zone, *this, "Level3Zone");
        }
        const std::string field = "zone" + std::to_string(g) + "enemies";
        return require(zoneEnemies[static_cast<std::size_t>(g)], *this, field.c_str());
    };
    const QuestSetup& setup = setupOf(*this, quest);
    for (int g : setup.shownGroups) {
        group(g).setActive(true);
    }
    // Hiding runs after showing, so a group listed in both ends up hidden.
    for (int g : setup.hiddenGroups) {
        group(g).setActive(false);
    }
    if (quest == 1) {
        // Enabling the component is what places the food, through its onEnable(); selecting quest
        // 1 again adds no second helping, because that method spawns only once.
        requireComponent<StarterSettings>(gameObject(), *this, "QuestManager").setEnabled(true);
    } else if (quest == 12) {
        requireChild(group(10), 0, *this, "zone10enemies").setActive(false);
    } else if (quest == 13) {
        // Runs after the set-up's own lists, so group 11 is hidden in this quest even if the
        // set-up shows it.
        group(11).setActive(false);
        auto& first = requireChild(group(10), 0, *this, "zone10enemies");
        for (std::size_t i = 0; i < 4; ++i) {
            requireChild(first, i, *this, "zone10enemies child 0").setActive(false);
        }
        // Index 20 means the group needs at least 21 direct children. The child itself is left as
        // it is, and only its minimap item is switched off.
        auto& marked = requireChild(group(10), 20, *this, "zone10enemies");
        requireComponent<MinimapItem>(marked, *this, "zone10enemies child 20").setEnabled(false);
    }
}

void QuestManager::settingPositions(int quest) {
    const QuestSetup& start = setupOf(*this, quest);
    // A startPlace of -1 leaves the player where it stands, and turn then has no effect because it
    // is read only inside this branch.
    if (start.startPlace >= 0) {
        auto& from = requireAt(zonePositions, start.startPlace, *this, "zonePositions");
        auto& player = activePlayer();
        player.transform().setPosition(from.transform().position());
        if (start.turn) {
            player.transform().setRotation(from.transform().rotation());
        }
    }
    if (start.arrow) {
        showActiveArrow();
    }
    if (start.panel) {
        require(panel, *this, "panel").gameObject().setActive(true);
    }
}

// home2 is switched off by disableEnemies(), so this has to run after it, as it does in
// getQuest(). The mate follows whichever player object is active at this moment.
void QuestManager::familySetup() {
    requireAt(randomObjects, 3, *this, "randomObjects").setActive(false);
    auto& m = require(mate, *this, "mate");
    m.setActive(true);
    auto& friendAi = requireComponent<AIfriendC>(m, *this, "mate");
    friendAi.master = activePlayer().handle();
    friendAi.allowFollowing = true;
    require(home2, *this, "home2").setActive(true);
}

// Apart from the family set-up, the flags only act when set; a false flag leaves its object in
// whatever state an earlier quest put it. Moving the marker and showing it are independent, so a
// set-up can move a marker without making it visible.
void QuestManager::questProps(int quest) {
    const QuestSetup& props = setupOf(*this, quest);
    auto& marker = require(TargetPoint, *this, "TargetPoint");
    if (props.showMarker) {
        marker.setActive(true);
    }
    if (props.markerPoint >= 0) {
        marker.transform().setPosition(
            requireAt(points, props.markerPoint, *this, "points").transform().position());
    }
    if (props.huntersCamp) {
        requireAt(randomObjects, 1, *this, "randomObjects").setActive(true);
    }
    if (props.clearRockSlide) {
        requireAt(randomObjects, 2, *this, "randomObjects").setActive(false);
    }
    if (props.trigger) {
        requireAt(PointToTrigger, 0, *this, "PointToTrigger").setActive(true);
    }
    if (props.family) {
        familySetup();
    }
    if (props.bearValleyOpening) {
        startCoroutine(Level3CutScene());
    }
    // The coroutines are started together and not chained, so waits of 3 and 8 seconds show the
    // info box 3 and 8 seconds from now, not 3 and 11.
    for (float wait : props.cutsceneWaits) {
        startCoroutine(waitForCutScene(wait));
    }
}

engine::Task QuestManager::waitForCutScene(float seconds) {
    // TeleporterC reacts only to objects tagged "Player", so the player does not set off a
    // teleporter while it carries this tag.
    activePlayer().setTag("Dragable");
    auto& cam = require(CutSceneCam, *this, "CutSceneCam");
    requireComponent<CutsceneManager>(cam, *this, "CutSceneCam").StartCutscene(questId, seconds);
    hideGUI();
    co_await engine::waitForSeconds(seconds);
    // Looked up after the wait, so the box shows the statement and number of the quest selected at
    // that moment, which may differ from the one that started the cutscene.
    auto& quests = requireComponent<Quests>(gameObject(), *this, "QuestManager");
    require(guiFunc, *this, "guiFunc").showInfoBox(quests.quest, questId);
}

// Plays a fixed sequence of 4 + 10 + 3 + 18 + 1 + 6 = 42 seconds. Cam1 shows the doubles, Cam2
// takes over with the truck at 17 seconds and Cam3 with the cage at 36. The player and main camera
// are off throughout and are restored at the end, so a new early exit would have to restore them
// too.
engine::Task QuestManager::Level3CutScene() {
    auto sound = [this](const std::string& clip) {
        if (!clip.empty()) {
            auto& src = require(ObjSound, *this, "ObjSound");
            requireComponent<engine::AudioSource>(src, *this, "ObjSound").playOneShot(clip, 1.0f);
        }
    };
    require(SoundObj, *this, "SoundObj").setActive(true);
    activePlayer().setActive(false);
    hideGUI();
    require(maincam, *this, "maincam").gameObject().setActive(false);
    require(CutSceneCam, *this, "CutSceneCam").setActive(false);
    require(Cam1, *this, "Cam1").setActive(true);
    // The doubles wait hidden in every other quest; the opening is their scene.
    require(DummyBear, *this, "DummyBear").setActive(true);
    require(dumLeoPard, *this, "dumLeoPard").setActive(true);
    co_await engine::waitForSeconds(4.0f);
    sound(LeoPardSound);
    co_await engine::waitForSeconds(10.0f);
    sound(BearSound);
    co_await engine::waitForSeconds(3.0f);
    require(SoilduresAndTruck, *this, "SoilduresAndTruck").setActive(true);
    // The next camera goes on and the previous one off with no wait between them, so both changes
    // fall in the same step of the coroutine.
    require(Cam2, *this, "Cam2").setActive(true);
    require(Cam1, *this, "Cam1").setActive(false);
    co_await engine::waitForSeconds(18.0f);
    sound(BearSound);
    co_await engine::waitForSeconds(1.0f);
    require(DummyBear, *this, "DummyBear").setActive(false);
    engine::log("cam3 t");
    require(Cam3, *this, "Cam3").setActive(true);
    require(Cam2, *this, "Cam2").setActive(false);
    require(SoilduresAndTruck, *this, "SoilduresAndTruck").setActive(false);
    require(SoilduresAndCage, *this, "SoilduresAndCage").setActive(true);
    co_await engine::waitForSeconds(6.0f);
    require(SoundObj, *this, "SoundObj").setActive(false);
    require(dumLeoPard, *this, "dumLeoPard").setActive(false);
    activePlayer().setActive(true);
    // Zone 2's animals are brought in by the opening itself once it ends, whatever the set-up's
    // group lists say.
    require(zoneEnemies[2], *this, "zone2enemies").setActive(true);
    require(Cam3, *this, "Cam3").setActive(false);
    engine::log("cam 3 n");
    require(maincam, *this, "maincam").gameObject().setActive(true);
    require(SoilduresAndCage, *this, "SoilduresAndCage").setActive(false);
    auto& quests = requireComponent<Quests>(gameObject(), *this, "QuestManager");
    require(guiFunc, *this, "guiFunc").showInfoBox(quests.quest, questId);
}

} // namespace game
