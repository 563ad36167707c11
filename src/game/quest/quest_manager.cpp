/*
 * Drives a level from scene start to the end of its quest. At start it resolves the scene
 * references, switches off the props that must wait, and either opens the tutorial or passes the
 * stored quest number to getQuest. Each update then carries out a pending skip, tallies the Amount
 * entries that have reached zero and, when all have, passes control to questSuccessfull or
 * LevelThreeSuccess. startQuest gates that tally and is cleared before an outcome is called, so
 * one completion triggers one ending. Settings, scene loading and input are fetched as services.
 */
#include "game/quest/quest_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/content/scene_manager.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/frontend/gameplay.h"
#include "game/frontend/mainmenu.h"
#include "game/hud/canvas_script.h"
#include "game/hud/gui_functions.h"
#include "game/hud/tutorials.h"
#include "game/quest/quest_progress.h"
#include "game/quest/quests.h"
#include "game/state/implementation.h"
#include "game/state/keys.h"
#include "game/state/require.h"
#include "game/state/services.h"
#include "game/story/vehicle_camera.h"

#include <algorithm>

namespace game {

namespace {
// Animals, the player and the HUD find the driver through what they see of it.
[[maybe_unused]] const bool foundAsLevelEvents = implementedBy<LevelEvents, QuestManager>();
[[maybe_unused]] const bool foundAsLevelPanels = implementedBy<LevelPanels, QuestManager>();
} // namespace

engine::SettingsStore* QuestManager::store() const {
    return service<engine::SettingsStore>(*this, "settings");
}

// Without a settings store this answers false, meaning career mode; storeCareerQuest checks the
// store separately and then writes nothing.
bool QuestManager::freeMode() const {
    const auto* s = world().services().get<engine::SettingsStore>();
    return s && s->getInt(keys::FreeMode) == 1;
}

void QuestManager::storeCareerQuest(int quest) {
    if (auto* s = store(); s && !freeMode()) {
        s->setInt(keys::Quest, quest);
    }
}

void QuestManager::loadScene(const char* scene) {
    if (auto* scenes = service<engine::SceneManager>(*this, "scene")) {
        scenes->loadScene(scene);
    }
}

void QuestManager::playSound(const std::string& clip, float volume) {
    // An unassigned clip returns before the AudioSource is required, so a driver without sounds
    // does not need that component.
    if (clip.empty()) {
        return;
    }
    requireComponent<engine::AudioSource>(gameObject(), *this, "QuestManager")
        .playOneShot(clip, volume);
}

engine::GameObject& QuestManager::activePlayer() const {
    return requireAt(players, gameplay::count, *this, "players");
}

// Gives null for an index outside players or an emptied handle, for callers that must cope with
// the animal being gone. activePlayer goes through requireAt instead and hands back a reference.
engine::GameObject* QuestManager::activePlayerIfAlive() const {
    const int i = gameplay::count;
    return i >= 0 && i < static_cast<int>(players.size())
               ? players[static_cast<std::size_t>(i)].get()
               : nullptr;
}

void QuestManager::start() {
    // questmain and Success are class-wide and outlive a scene, so each level has to clear what
    // the previous one left behind.
    questmain = false;
    auto* cam = world().findObjectOfType<VehicleCamera>();
    // The camera is the one searched object that must exist. The three searches further down may
    // find nothing; their handles then stay empty and matter only when an outcome requires them.
    if (!cam) {
        missingReference(*this, "maincam");
    }
    maincam = cam->handle<VehicleCamera>();
    if (auto* music = cam->getComponent<engine::AudioSource>()) {
        music->mute = !mainmenu::BgSound;
    }
    // The desktop window has no orientation to lock; the phone build locks landscape-left.
    Success = false;
    celebrate = false;
    death = false;
    require(mate, *this, "mate").setActive(false);
    require(TargetPoint, *this, "TargetPoint").setActive(false);
    require(CutSceneCam, *this, "CutSceneCam").setActive(false);
    if (auto* c = world().findObjectOfType<CanvasScript>()) {
        canvasScript = c->handle<CanvasScript>();
    }
    if (auto* g = world().findObjectOfType<GUIFunctions>()) {
        guiFunc = g->handle<GUIFunctions>();
    }
    if (auto* q = world().findObjectOfType<QuestProgress>()) {
        questProgress = q->handle<QuestProgress>();
    }
    // Only zones 1 and 2 are switched off here; the other zones keep the state the scene gave
    // them.
    require(zoneEnemies[1], *this, "zone1enemies").setActive(false);
    require(zoneEnemies[2], *this, "zone2enemies").setActive(false);
    auto* s = store();
    if (!s) {
        return;
    }
    // A stored 0 opens the tutorial, and getQuest is then not called from start. Any other value
    // selects the stored quest.
    if (s->getInt(keys::Tutorial) != 0) {
        getQuest(s->getInt(keys::Quest));
        if (questId == 0) {
            require(truck, *this, "truck").setActive(true);
            // In the first quest the arrow stays dark until targetKilled finds the hunt done.
            require(arrowtiger, *this, "arrowtiger").setActive(false);
        }
    } else {
        requireComponent<Tutorials>(gameObject(), *this, "QuestManager").tutorialOk();
        require(arrowtiger, *this, "arrowtiger").setActive(false);
    }
}

void QuestManager::update() {
    auto* s = store();
    if (!s) {
        return;
    }
    // The frame goes on after a skip; carryOutSkip does not end the update.
    if (s->getInt(keys::YesSkip) == 1) {
        carryOutSkip();
    }
    // awaitQuestStart lowers startok. Raising it again right after starting stok keeps the
    // following frames from starting the coroutine once more.
    if (!startok) {
        startCoroutine(stok());
        startok = true;
    }
    if (!startQuest) {
        return;
    }
    // The shorter list sets the limit, so each name has an amount. The default sizes of 9 and 12
    // give 9, and amounts 9 to 11 are not looked at.
    const std::size_t objectives = std::min(target->size(), Amount->size());
    for (std::size_t i = 0; i < objectives; ++i) {
        // Unused slots hold 0 and count as done. With nine slots and two objectives, seven are
        // done from the outset; finishing one gives 8, finishing both gives 9 and completes the
        // quest.
        if ((*Amount)[i] == 0) {
            ++counter;
        }
    }
    const auto* input = world().services().get<engine::Input>();
    if (input && input->getKeyDown("escape")) {
        pause = (pause || counter >= 2) ? false : true;
    }
    // TimeUp raises pause and the next line lowers decreaseTime, so the expiry is handled once.
    // timeUpSequence restores both after refilling the time.
    if (!pause && decreaseTime && time <= 1.0) {
        TimeUp();
        decreaseTime = false;
    }
#ifndef NDEBUG
    // Development shortcut: L completes the quest in force.
    if (input && input->getKeyDown("l")) {
        // This sits below the startQuest check, so the key acts only while a quest is running.
        // Filling counter makes the completion test below succeed in the same frame.
        startQuest = true;
        counter = static_cast<int>(objectives);
    }
#endif
    // The test is for equality, so counter must hold exactly this frame's tally. Two empty lists
    // would give 0 == 0 and complete at once.
    if (counter == static_cast<int>(objectives) && questId >= 0 && questId <= 19) {
        if (questId == 0) {
            require(level1, *this, "level1").setActive(false);
            startQuest = false;
            questSuccessfull();
        } else if (questId == 2) {
            // Quest 2 ends with its own staged scene, in place of the shared success path.
            startQuest = false;
            LevelThreeSuccess();
        } else if (questId == 8) {
            startQuest = false;
            // Quest 8 is the only branch that also takes the timer label off the screen.
            require(timerLabel, *this, "timerLabel").gameObject().setActive(false);
            allowTimer = false;
            questSuccessfull();
        } else if (questId == 9) {
            startQuest = false;
            allowTimer = false;
            questSuccessfull();
        } else {
            startQuest = false;
            questSuccessfull();
        }
    }
    // The tally is rebuilt each frame. Without this reset, 8 finished slots would become 16 on the
    // next frame and the test against 9 would be missed.
    counter = 0;
}

engine::Task QuestManager::stok() {
    co_await engine::waitForSeconds(1.5f);
    startok = true;
}

void QuestManager::carryOutSkip() {
    auto* s = store();
    if (!s) {
        return;
    }
    // Cleared before anything else, so the next update does not skip a further quest.
    s->setInt(keys::YesSkip, 0);
    // Stops at the largest 32-bit int, since signed overflow is undefined; 4 becomes 5, while
    // 0x7fffffff stays put.
    questId = questId < 0x7fffffff ? questId + 1 : questId;
    // In free roam this writes nothing, so the stored career quest is unchanged when the Loading
    // scene opens.
    storeCareerQuest(questId);
    loadScene("Loading");
}

PROWL_COMPONENT(QuestManager) {
    using Q = QuestManager;
    t.field("players", &Q::players)
        .field("arrow", &Q::arrow)
        .field("zonePositions", &Q::zonePositions)
        .field("points", &Q::points)
        .field("randomObjects", &Q::randomObjects)
        .field("PointToTrigger", &Q::PointToTrigger)
        .field("TargetPoint", &Q::TargetPoint)
        .field("freeQuestenemies", &Q::freeQuestenemies)
        .field("Level3Zone", &Q::Level3Zone)
        .field("mate", &Q::mate)
        .field("home2", &Q::home2)
        .field("childHorse2", &Q::childHorse2)
        .field("OrgnalPlayers", &Q::OrgnalPlayers)
        .field("DumyPlayers", &Q::DumyPlayers)
        .field("truck", &Q::truck)
        .field("arrowtiger", &Q::arrowtiger)
        .field("level1", &Q::level1)
        .field("Leopard", &Q::Leopard)
        .field("LeopardChild", &Q::LeopardChild)
        .field("enemycanvus", &Q::enemycanvus)
        .field("canvas", &Q::canvas)
        .field("minimap", &Q::minimap)
        .field("CFPP", &Q::CFPP)
        .field("CutSceneCam", &Q::CutSceneCam)
        .field("panel", &Q::panel)
        .field("animals", &Q::animals)
        .field("gameOverPanel", &Q::gameOverPanel)
        .field("timerLabel", &Q::timerLabel)
        .field("successSound", &Q::successSound)
        .field("failureSound", &Q::failureSound)
        .field("ClickSound", &Q::ClickSound)
        .field("Cam1", &Q::Cam1)
        .field("Cam2", &Q::Cam2)
        .field("Cam3", &Q::Cam3)
        .field("Cam4", &Q::Cam4)
        .field("DummyBear", &Q::DummyBear)
        .field("dumLeoPard", &Q::dumLeoPard)
        .field("SoundObj", &Q::SoundObj)
        .field("ObjSound", &Q::ObjSound)
        .field("LeoPardSound", &Q::LeoPardSound)
        .field("BearSound", &Q::BearSound)
        .field("SoilduresAndTruck", &Q::SoilduresAndTruck)
        .field("SoilduresAndCage", &Q::SoilduresAndCage)
        .field("Cage", &Q::Cage)
        .field("DummyLeoPardAttack", &Q::DummyLeoPardAttack)
        .field("DeathBear", &Q::DeathBear)
        .field("questId", &Q::questId)
        .field("startQuest", &Q::startQuest)
        .field("counter", &Q::counter)
        .field("startok", &Q::startok)
        .field("pause", &Q::pause)
        .field("time", &Q::time)
        .field("decreaseTime", &Q::decreaseTime)
        .field("timerCount", &Q::timerCount)
        .field("allowTimer", &Q::allowTimer)
        .field("celebrate", &Q::celebrate)
        .field("death", &Q::death)
        .field("timeDeath", &Q::timeDeath)
        .field("pivotPoint", &Q::pivotPoint)
        .field("pivot", &Q::pivot);
    // Registers zone1enemies to zone14enemies, each decoding into the element of the same number;
    // element 0 gets no property. Capturing i by value lets each loader keep its own number after
    // the loop has ended.
    for (int i = 1; i <= 14; ++i) {
        t.property("zone" + std::to_string(i) + "enemies",
                   [i](Q& q, const nlohmann::json& j, engine::LoadContext& ctx) {
                       engine::decode(j, q.zoneEnemies[static_cast<std::size_t>(i)], ctx);
                   });
    }
    t.op("getQuest", &Q::getQuest)
        .op("setQuestID", &Q::setQuestID)
        .op("hideGUI", &Q::hideGUI)
        .op("showGUI", &Q::showGUI)
        .op("canvashide", &Q::canvashide)
        .op("canvasshow", &Q::canvasshow)
        .op("ButtonClickSound", &Q::ButtonClickSound)
        .op("enableChild1", &Q::enableChild1)
        .op("enableChild2", &Q::enableChild2)
        .op("startFuriousAttack", &Q::startFuriousAttack)
        .op("targetKilled", &Q::targetKilled)
        .op("consumed", &Q::consumed)
        .op("reached", &Q::reached)
        .op("showTargets", &Q::showTargets)
        .op("TimeUp", &Q::TimeUp)
        .op("ResetTime", &Q::ResetTime)
        .op("setPanel", &Q::setPanel)
        .op("setPivot", &Q::setPivot)
        .op("questSuccessfull", &Q::questSuccessfull)
        .op("LevelThreeSuccess", &Q::LevelThreeSuccess)
        .op("SleepLevelSuccess", &Q::SleepLevelSuccess)
        .op("GameOver", &Q::GameOver)
        .op("SkipLevel", &Q::SkipLevel)
        .op("NOSkip", &Q::NOSkip)
        .op("Skippp", &Q::Skippp)
        .op("startNext", &Q::startNext)
        .op("adshow", &Q::adshow);
}

} // namespace game
