#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/hud/level_panels.h"
#include "game/state/class_wide.h"
#include "game/state/level_events.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Canvas;
class Image;
class Text;
class SettingsStore;
} // namespace engine

namespace game {

class CanvasScript;
class GUIFunctions;
class QuestProgress;
class Quests;
class VehicleCamera;

// The level driver: selects the quest, sets the level up for it, counts its objectives and ends
// the level in success, failure, skip or game completion. The modules below see it only as the
// level's events and the level's panels.
class QuestManager : public LevelEvents, public LevelPanels {
public:
    using Ref = engine::Handle<engine::GameObject>;
    using Refs = std::vector<Ref>;

    // Class-wide flags, shared by every scene of the run (Success and questmain are the level
    // events' own).
    static inline ClassWide<int> skip{0};
    static inline ClassWide<int> ad{0};

    // Scene references.
    Refs players, arrow, zonePositions, points, randomObjects, PointToTrigger;
    Ref TargetPoint;
    // zone1enemies .. zone14enemies at their own numbers; index 0 is unused.
    std::array<Ref, 15> zoneEnemies;
    Ref freeQuestenemies, Level3Zone;
    Ref mate, home2, childHorse2;
    Refs OrgnalPlayers, DumyPlayers;
    Ref truck, arrowtiger, level1, Leopard, LeopardChild, enemycanvus;
    engine::Handle<engine::Canvas> canvas;
    Ref minimap, CFPP, CutSceneCam;
    engine::Handle<engine::Image> panel;
    Refs animals;
    engine::Handle<engine::Image> gameOverPanel;
    engine::Handle<engine::Text> timerLabel;
    std::string successSound, failureSound, ClickSound;
    // The quest-2 cast.
    Ref Cam1, Cam2, Cam3, Cam4, DummyBear, dumLeoPard, SoundObj, ObjSound;
    std::string LeoPardSound, BearSound;
    Ref SoilduresAndTruck, SoilduresAndCage, Cage, DummyLeoPardAttack, DeathBear;

    // Found when the level starts.
    engine::Handle<VehicleCamera> maincam;
    engine::Handle<CanvasScript> canvasScript;
    engine::Handle<GUIFunctions> guiFunc;
    engine::Handle<QuestProgress> questProgress;

    // Level state.
    int questId = 0;
    // Shared with the quest table: a count made here shows through Quests::Amount too.
    std::shared_ptr<std::vector<std::string>> target =
        std::make_shared<std::vector<std::string>>(9);
    std::shared_ptr<std::vector<int>> Amount = std::make_shared<std::vector<int>>(12, 0);
    bool startQuest = false;
    int counter = 0;
    bool startok = true;
    bool pause = false;
    double time = 100.0;
    bool decreaseTime = true;
    int timerCount = 140;
    bool allowTimer = false;
    bool celebrate = false;
    bool death = false;
    bool timeDeath = false;
    float pivotPoint = 190.13f;
    engine::Vec3 pivot{0.0f};

    void start() override;
    void update() override;

    // Quest selection and setup.
    void getQuest(int questId);
    void setQuestID(int q) override { getQuest(q); }
    std::string questDescription() const override;
    void setPause(bool paused) override { pause = paused; }
    void awaitQuestStart() override { startok = false; }
    int getQuestID() const override { return questId; }
    bool questStarted() const { return startQuest; }
    const std::shared_ptr<std::vector<std::string>>& getTargets() const { return target; }
    const std::shared_ptr<std::vector<int>>& getTargetsAmount() const { return Amount; }

    // The level interface.
    void hideGUI() override;
    void showGUI() override;
    void canvashide();
    void canvasshow();
    void ButtonClickSound() override;
    void enableChild1() override;
    void enableChild2() override;
    void startFuriousAttack() override;

    // Objectives.
    void targetKilled(const std::string& targetName) override;
    void consumed(const std::string& targetName) override;
    void setCounter(int value) override { counter = value; }
    void mealOnTrail(engine::GameObject& meat) override;
    void triggerPointTouched() override;
    void reached(const std::string& targetName);
    void showTargets();
    void setArrowDirection(engine::Transform& goal);
    void setPanel(float pivot);
    engine::Vec3 setPivot(float x);
    void TimeUp();
    void ResetTime() { time = 100.0; }
    // The countdown of the time budget and the seconds counter. Nothing in the level starts
    // them: the budget stays full unless another component starts TimeRoutine.
    engine::Task TimeRoutine();
    engine::Task timer();
    double getTime() const { return time; }

    // Outcomes.
    void questSuccessfull();
    void LevelThreeSuccess();
    void SleepLevelSuccess() override;
    void GameOver() override;
    void SkipLevel();
    void NOSkip();
    void Skippp();
    void startNext() override;
    void adshow() override;

    // The selected animal (element gameplay.count of players).
    engine::GameObject& activePlayer() const override;
    engine::GameObject* activePlayerIfAlive() const override;
    // True when the stored mode is free roam; the career position is then never written.
    bool freeMode() const override;
    bool playerDead() const override { return death; }
    const engine::Handle<engine::Image>& objectivesPanel() const override { return panel; }
    const engine::Handle<engine::GameObject>& firstQuestObject() const override { return level1; }

private:
    engine::SettingsStore* store() const;
    // Stores the career position unless free roam is being played.
    void storeCareerQuest(int quest);
    void loadScene(const char* scene);
    void playSound(const std::string& clip, float volume);
    void setChildText(engine::GameObject& object, const std::string& text);
    void playPanelClip(const char* clip);
    void count(const std::string& name);
    // Every objective but the destination is done.
    bool huntDone() const;
    void carryOutSkip();
    void hidePlayerMarkers();
    void hideActiveArrow();
    void showActiveArrow();

    void disableEnemies();
    void activatingEnemies(int quest);
    void settingPositions(int quest);
    void questProps(int quest);
    void familySetup();

    engine::Task stok();
    engine::Task waitForCutScene(float seconds);
    engine::Task Level3CutScene();
    engine::Task QuestSuccessRoutine();
    engine::Task Level3SuccessWait();
    engine::Task skipOffer();
    engine::Task timeUpSequence();
    engine::Task gameComplete();
};

} // namespace game
