// Counting reports against the objectives, the per-frame tally and its success rules, the back
// key and the time-up restart.
#include "engine/animation/animation.h"
#include "engine/animation/animator.h"
#include "game/player/player_input_controller_c.h"
#include "level_fixture.h"

#include <gtest/gtest.h>

using quest_test::Level;

namespace {

using Report = void (game::QuestManager::*)(const std::string&);

// Returns a copy of the driver's counts. Amount is a shared pointer that is dereferenced here, so
// the driver must already have been given a list.
std::vector<int> amounts(Level& level) {
    return *level.qm().Amount;
}

} // namespace

TEST(QuestObjectives, EveryReportDecrementsEachMatchingObjectiveOnceAndNeverBelowZero) {
    // Member pointers let the same steps run over all three kinds of report, which must count
    // alike.
    const std::vector<std::pair<const char*, Report>> reports = {
        {"targetKilled", &game::QuestManager::targetKilled},
        {"consumed", &game::QuestManager::consumed},
        {"reached", &game::QuestManager::reached},
    };
    struct Step {
        std::string name;
        std::vector<int> after;
        std::string icon; // the WildDog icon's text afterwards
    };
    // The counts start at {2, 1, 1}. The first "WildDog" lowers both matching entries to {1, 0,
    // 1}, and the second lowers only the first, since the other is at 0 already. Both entries
    // share one icon, which reads "0" while the first entry is still at 1.
    const std::vector<Step> steps = {
        {"WildDog", {1, 0, 1}, "0"}, // both WildDog objectives count one report
        {"wilddog", {1, 0, 1}, "0"}, // case differs: not the same name
        {"WildDog ", {1, 0, 1}, "0"}, {"Wild", {1, 0, 1}, "0"},
        {"WildDog", {0, 0, 1}, "0"},  {"WildDog", {0, 0, 1}, "0"}, // all at 0 already
        {"Wolf", {0, 0, 0}, "0"},
    };
    for (const auto& [label, report] : reports) {
        SCOPED_TRACE(label);
        Level level({{"Tutorial", 1}, {"Quest", 4}});
        level.frame();
        level.objectives({{"WildDog", 2}, {"WildDog", 1}, {"Wolf", 1}});
        EXPECT_TRUE(level.shown("canvas/panel/WildDog"));
        EXPECT_TRUE(level.shown("canvas/panel/Wolf"));
        EXPECT_EQ(level.text("canvas/panel/Wolf"), "1");
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            (level.qm().*report)(step.name);
            EXPECT_EQ(amounts(level), step.after);
            EXPECT_EQ(level.text("canvas/panel/WildDog"), step.icon);
        }
        // The quest table and the driver must see the same numbers: the Wolf count, lowered
        // through the driver, is read back here through the table.
        EXPECT_EQ(level.quests().Amount->at(2), 0) << "the table's counts are the driver's";
    }
}

TEST(QuestObjectives, QuestZeroShowsThePointersOnceTheHuntedAnimalIsDown) {
    // The destination is spent on touch: shown early, it would be reached for nothing.
    struct Kill {
        const char* name;
        bool shown;
        std::vector<int> after;
    };
    // Only an exact "Deer" lowers a count and brings up the pointers. The last row checks that a
    // later, unrelated kill does not hide them again.
    const std::vector<Kill> kills = {
        {"Rabbit", false, {1, 1}},
        {"deer", false, {1, 1}},
        {"Deer", true, {0, 1}},
        {"Rabbit", true, {0, 1}},
    };
    Level level({{"Tutorial", 1}, {"Quest", 0}});
    level.frame();
    ASSERT_FALSE(level.shown("TargetPoint"));
    for (const Kill& kill : kills) {
        SCOPED_TRACE(kill.name);
        level.qm().targetKilled(kill.name);
        EXPECT_EQ(level.shown("ArrowTiger"), kill.shown);
        EXPECT_EQ(level.shown("TargetPoint"), kill.shown);
        EXPECT_EQ(amounts(level), kill.after);
    }
}

TEST(QuestObjectives, TallyWithCreditsAndEmptyLists) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> objectives;
        int credit;
        int doneAfterFrames; // -1: not within three frames
    };
    // The counter's credit is added to the number of objectives at zero, and the sum must equal
    // the list's size. One at zero plus one credit makes 2 of 2 and completes. With both at zero
    // it makes 3 of 2, which does not match; the credit is then cleared and the next frame finds 2
    // of 2.
    const std::vector<Case> cases = {
        {"empty list", {}, 0, 1},
        {"credit closes the last open one", {{"Deer", 0}, {"Destination", 1}}, 1, 1},
        {"credit while another is open lasts one check", {{"Deer", 1}, {"Destination", 1}}, 1, -1},
        {"credit on top of a full tally overshoots, then completes", {{"Deer", 0}, {"X", 0}}, 1, 2},
        {"all at zero", {{"Deer", 0}}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Level level({{"Tutorial", 1}, {"Quest", 4}});
        level.frame();
        level.objectives(c.objectives);
        level.qm().counter = c.credit;
        int doneAt = -1;
        // Stops at the first frame in which the quest is no longer running, so doneAt is the frame
        // number, or -1 after three frames without success.
        for (int f = 1; f <= 3 && doneAt < 0; ++f) {
            level.frame();
            if (!level.qm().startQuest) {
                doneAt = f;
            }
        }
        EXPECT_EQ(doneAt, c.doneAfterFrames);
        EXPECT_EQ(level.qm().counter, 0);
        EXPECT_EQ(game::QuestManager::Success, doneAt > 0);
    }
}

TEST(QuestObjectives, CounterIsKeptWhileNoQuestIsCounted) {
    // With the tutorial not done no quest is started, so the tally that would clear the credit
    // does not run.
    Level level({{"Tutorial", 0}});
    level.frame();
    level.qm().counter = 1;
    level.frames(2);
    EXPECT_EQ(level.qm().counter, 1);
}

// Each quest number's success rule, run on an objective list that is already complete.
TEST(QuestObjectives, SuccessRulesByQuestNumber) {
    // Goes two past 19, the last number with a success rule: 20 and 21 must keep running although
    // their list is complete.
    for (int quest = 0; quest <= 21; ++quest) {
        SCOPED_TRACE("quest " + std::to_string(quest));
        Level level({{"Tutorial", 0}});
        level.frame();
        auto& qm = level.qm();
        // These are switched on first so that being hidden by the success rule can be told from
        // having been hidden all along.
        level.at("level1").setActive(true);
        level.at("canvas/timerLabel").setActive(true);
        qm.allowTimer = true;
        // The driver's state is set by hand, without the quest's normal setup, so the same
        // complete list meets each number's rule.
        qm.questId = quest;
        qm.target = std::make_shared<std::vector<std::string>>(1, "Deer");
        qm.Amount = std::make_shared<std::vector<int>>(1, 0);
        qm.startQuest = true;
        level.frame();
        const bool rule = quest <= 19;
        EXPECT_EQ(qm.startQuest, !rule);
        EXPECT_EQ(game::QuestManager::Success, rule);
        EXPECT_EQ(level.shown("level1"), quest != 0);
        // Only 20 and 21 keep the label, as no rule ends them. The timer flag follows a different
        // pattern: it is cleared for 8 and 9 alone.
        EXPECT_EQ(level.shown("canvas/timerLabel"), quest != 8 && !rule);
        EXPECT_EQ(qm.allowTimer, quest != 8 && quest != 9);
        // Quest 2 ends through its own sequence: the cage scene, and the player keeps control.
        EXPECT_EQ(level.shown("Cam4"), quest == 2);
        auto* input = level.at("SnowLeopard").getComponent<game::PlayerInputControllerC>();
        EXPECT_EQ(input->enabled(), quest == 2 || !rule);
    }
}

TEST(QuestObjectives, BackKeyTogglesPauseUnlessTwoObjectivesAreDone) {
    struct Case {
        std::vector<std::pair<std::string, int>> objectives;
        bool pauseBefore, pauseAfter;
    };
    // With none or one objective at zero the key flips the pause. With two at zero the result is
    // unpaused either way, so an open pause can still be closed but a new one cannot be opened.
    const std::vector<Case> cases = {
        {{{"A", 1}, {"B", 1}, {"C", 1}}, false, true},
        {{{"A", 1}, {"B", 1}, {"C", 1}}, true, false},
        {{{"A", 0}, {"B", 1}, {"C", 1}}, false, true},
        {{{"A", 0}, {"B", 0}, {"C", 1}}, false, false},
        {{{"A", 0}, {"B", 0}, {"C", 1}}, true, false},
    };
    for (const auto& c : cases) {
        Level level({{"Tutorial", 1}, {"Quest", 4}});
        level.frame();
        level.objectives(c.objectives);
        level.qm().pause = c.pauseBefore;
        level.frameWithKey("escape");
        EXPECT_EQ(level.qm().pause, c.pauseAfter);
    }
}

TEST(QuestObjectives, TimeUpRestartsTheSameQuestInTheSameScene) {
    Level level({{"Tutorial", 1}, {"Quest", 5}});
    level.frame();
    auto& qm = level.qm();
    // Lowers a count first, so that the restart can be seen to bring back the full amount.
    qm.targetKilled("Ibex");
    // Both are moved off their starting values; the restart must return them to 190.13 and 100.
    qm.pivotPoint = 15.0f;
    qm.time = 1.0;
    level.frame();
    EXPECT_TRUE(qm.pause);
    EXPECT_FALSE(qm.decreaseTime);
    EXPECT_EQ(level.text("panels/gameOverPanel"), "TIME UP !");
    auto* clips = level.at("panels/gameOverPanel").getComponent<engine::Animation>();
    EXPECT_TRUE(clips->isPlaying("GameOver_Open"));
    // The waits come to 30 and 3 frames, 1.875 s and 2.0625 s in all, so the panel starts to close
    // about two seconds after it opened. The restart follows about one second later, and the game
    // stays paused until then.
    level.seconds(1.9);
    EXPECT_FALSE(clips->isPlaying("GameOver_Close"));
    level.seconds(0.2);
    EXPECT_TRUE(clips->isPlaying("GameOver_Close"));
    EXPECT_TRUE(qm.pause);
    level.seconds(0.95);
    EXPECT_FALSE(level.shown("canvas/DialogBox"));
    level.seconds(0.1);
    // Shown, then hidden with the rest of the HUD by the new opening, to come back after it.
    EXPECT_FALSE(level.at("canvas/DialogBox").getComponent<engine::Image>()->enabled());
    EXPECT_EQ(level.text("canvas/DialogBox"), "Time Up ! You have to start Quest from start !");
    EXPECT_EQ(qm.time, 100.0);
    EXPECT_FLOAT_EQ(qm.pivotPoint, 190.13f);
    EXPECT_TRUE(qm.decreaseTime);
    EXPECT_FALSE(qm.pause);
    EXPECT_EQ(qm.questId, 5);
    EXPECT_EQ(amounts(level), (std::vector<int>{3})) << "a fresh copy of the table's counts";
}

TEST(QuestObjectives, TimeRoutineTakesOneSecondPerQuestNumber) {
    Level level({{"Tutorial", 1}, {"Quest", 4}});
    level.frame();
    auto& qm = level.qm();
    qm.startCoroutine(qm.TimeRoutine());
    // Starting the coroutine runs it up to its first wait, so the flag is already down before any
    // frame has passed.
    EXPECT_FALSE(qm.decreaseTime);
    // Quest 4 waits four seconds: 62 frames (3.875 s) are too few, and 3 more (4.0625 s) are
    // enough to take one unit off the time.
    level.seconds(3.9);
    EXPECT_EQ(qm.time, 100.0);
    level.seconds(0.2);
    EXPECT_EQ(qm.time, 99.0);
    EXPECT_TRUE(qm.decreaseTime);
}
