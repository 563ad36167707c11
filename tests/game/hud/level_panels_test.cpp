// The level's panels against stand-ins for what they see of the level's driver and of the
// player's controls: the HUD works without the quest module behind it.
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/widgets.h"
#include "game/frontend/connection_guard.h"
#include "game/hud/gui_functions.h"
#include "game/hud/level_panels.h"
#include "game/hud/player_controls.h"
#include "game/state/implementation.h"
#include "hud_stand_ins.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using hud_test::Calls;
using hud_test::StandInControls;
using hud_test::StandInLevel;

// The driver and the functions under test share the GameManager object, and the cat carries the
// controls. Panels, buttons and the restored objects start hidden, so finding one shown later
// proves that a call switched it on.
struct Panels : testing::Test {
    engine::World world;
    engine::MemorySettingsStore settings;
    hud_test::RecordingAnalytics analytics;
    hud_test::RecordingAds ads;
    engine::GameObject& level = world.createObject("GameManager");
    StandInLevel& driver = level.addComponent<StandInLevel>();
    game::GUIFunctions& gui = level.addComponent<game::GUIFunctions>();
    engine::GameObject& cat = world.createObject("SnowLeopard");
    StandInControls& controls = cat.addComponent<StandInControls>();
    // The five parts of the interface that must be back whenever play resumes.
    std::vector<engine::GameObject*> restored;

    Panels() {
        world.services().provide<engine::SettingsStore>(&settings);
        world.services().provide<engine::Analytics>(&analytics);
        world.services().provide<engine::Advertising>(&ads);
        driver.player = cat.handle();
        driver.panel = image("panel");
        driver.first = hidden("level1").handle();
        gui.questM = game::interfaceHandle<game::LevelPanels>(&driver);
        gui.infoBox = image("infoBox");
        gui.successBox = image("successBox");
        gui.Runbtn = image("Runbtn");
        gui.Eat = image("Eat");
        gui.EatBAR = image("EatBAR");
        gui.infoBoxOk = hidden("ok").handle();
        gui.pauseWindow = image("pauseWindow");
        gui.questInfoPanel = image("questInfoPanel");
        // The panel gets a text below it because OpenInfoPanel writes the quest's description
        // there.
        world.createObject("text", &gui.questInfoPanel->gameObject().transform())
            .addComponent<engine::Text>();
        gui.rateBox = hidden("rateBox").handle();
        for (auto* field :
             {&gui.MainCanvas, &gui.CFPP, &gui.pausebtn, &gui.infobtn, &gui.HealthImg}) {
            // The object is remembered before its handle goes into the field, so tests can check
            // all five without naming them.
            restored.push_back(&hidden("restored"));
            *field = restored.back()->handle();
        }
    }

    engine::GameObject& hidden(const std::string& name) {
        engine::GameObject& o = world.createObject(name);
        o.setActive(false);
        return o;
    }
    engine::Handle<engine::Image> image(const std::string& name) {
        return hidden(name).addComponent<engine::Image>().handle<engine::Image>();
    }
    static bool shown(const engine::Handle<engine::Image>& i) {
        return i->gameObject().activeSelf();
    }
    // The pause menu closed and the game running, its interface back.
    void expectPlayingAgain() {
        // The whole call list is compared at the end, so a test has to clear driver.asked after
        // opening the menu and before closing it.
        EXPECT_FALSE(shown(gui.pauseWindow));
        EXPECT_FALSE(gui.showWindow);
        EXPECT_FALSE(driver.paused);
        EXPECT_FALSE(game::ConnectionGuardC::new_check);
        EXPECT_TRUE(gui.infobtn->activeSelf());
        EXPECT_EQ(world.time().timeScale, 1.0f);
        EXPECT_EQ(driver.asked, (Calls{"click", "showGUI"}));
    }
    void seconds(float s) {
        // Rounding in the sum can add a step of 0.1, so callers keep their checks clear of the
        // exact limit.
        for (float t = 0.0f; t < s; t += 0.1f) {
            world.step(0.1f);
        }
    }
};

TEST_F(Panels, OpeningTheStatementBoxHidesTheLevelAndShowsOnlyTheQuestsPicture) {
    engine::GameObject& box = gui.infoBox->gameObject();
    auto& statement = world.createObject("text", &box.transform()).addComponent<engine::Text>();
    for (int i = 0; i < 7; ++i) {
        gui.targets.push_back(world.createObject("target").handle());
    }
    gui.showInfoBox("Hunt the ibex", 4);
    EXPECT_EQ(driver.asked, Calls{"hideGUI"});
    EXPECT_TRUE(box.activeSelf());
    EXPECT_EQ(statement.text, "Hunt the ibex");
    for (int i = 0; i < 7; ++i) {
        // Quest 4 belongs to picture 1, and the other six must be hidden.
        EXPECT_EQ(gui.targets[static_cast<std::size_t>(i)]->activeSelf(), i == 1) << i;
    }
    EXPECT_FALSE(gui.infoBoxOk->activeSelf()) << "the OK button waits two seconds";
    // 1.5 seconds and then 1.0 more put one check on each side of the two-second wait.
    seconds(1.5f);
    EXPECT_FALSE(gui.infoBoxOk->activeSelf());
    seconds(1.0f);
    EXPECT_TRUE(gui.infoBoxOk->activeSelf());
}

// Closing the box gives the controls back and tags the cat "Player". Quest 0 also switches on the
// first quest's object, while quests 1, 5 and 17 show the objectives panel and 3 and 12 show
// neither.
TEST_F(Panels, ClosingTheStatementBoxBeginsTheQuest) {
    struct Case {
        int quest;
        bool objectivesPanel, firstQuestObject;
    };
    // Quests 2 and 10 are missing from the table because closing their box leads to the rating
    // request first, which has its own test.
    for (const Case& c : {Case{0, false, true}, Case{1, true, false}, Case{3, false, false},
                          Case{5, true, false}, Case{12, false, false}, Case{17, true, false}}) {
        // All cases share one fixture, so whatever the previous close switched on or recorded is
        // undone before the next.
        driver.asked.clear();
        driver.quest = c.quest;
        driver.panel->gameObject().setActive(false);
        driver.first->setActive(false);
        // Any tag other than "Player" would do; it makes the check at the end depend on
        // hideInfoBox.
        cat.setTag("Untagged");
        gui.infoBox->gameObject().setActive(true);
        gui.hideInfoBox();
        EXPECT_EQ(driver.asked, (Calls{"click", "showGUI"})) << c.quest;
        EXPECT_EQ(shown(driver.panel), c.objectivesPanel) << c.quest;
        EXPECT_EQ(driver.first->activeSelf(), c.firstQuestObject) << c.quest;
        EXPECT_FALSE(shown(gui.infoBox)) << c.quest;
        EXPECT_TRUE(shown(gui.Runbtn)) << c.quest;
        for (auto* o : restored) {
            EXPECT_TRUE(o->activeSelf()) << c.quest;
        }
        EXPECT_EQ(cat.tag(), "Player") << c.quest;
    }
}

TEST_F(Panels, EachQuestShowsOnlyItsOwnTargetPicture) {
    for (int i = 0; i < 7; ++i) {
        gui.targets.push_back(world.createObject("target").handle());
    }
    // Quest number -> picture, -1 for none.
    const int expected[] = {-1, 0, 3, -1, 1, 4, 2, 5, -1, 4, 4, 4, -1, 4, 3, 6, 5, 2, -1, -1};
    // The table is indexed by quest: quest 15 wants picture 6, and quest 3 has -1, which matches
    // no index, so all seven must be hidden. Showing the quests one after another also proves that
    // each call hides the picture of the one before.
    for (int quest = 0; quest < 20; ++quest) {
        gui.showInfoBox("statement", quest);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(gui.targets[static_cast<std::size_t>(i)]->activeSelf(), i == expected[quest])
                << "quest " << quest << " picture " << i;
        }
    }
}

// Quest 15 needs targets[6], but only index 0 exists. The gap must not stop the box or its delayed
// button, and three openings may log it just once.
TEST_F(Panels, AMissingTargetPictureIsReportedOnceAndTheBoxStillOpens) {
    gui.targets.push_back(world.createObject("target").handle());
    engine::LogCapture log;
    for (int opened = 0; opened < 3; ++opened) {
        gui.showInfoBox("Find the den", 15);
        EXPECT_TRUE(shown(gui.infoBox));
        EXPECT_FALSE(gui.targets[0]->activeSelf());
    }
    EXPECT_EQ(log.count("targets[6] is not assigned"), 1u);
    // Counted from the last opening, just past the two-second wait for the button.
    seconds(2.1f);
    EXPECT_TRUE(gui.infoBoxOk->activeSelf()) << "the button still comes";
}

// After quests 2 and 10 the close stops halfway: the box goes and the rating box comes, but
// showGUI and the "Player" tag wait for HideRateUs.
TEST_F(Panels, TheRatingQuestsAskForARatingBeforeTheControlsComeBack) {
    for (const int quest : {2, 10}) {
        SCOPED_TRACE("quest " + std::to_string(quest));
        driver.asked.clear();
        driver.quest = quest;
        driver.panel->gameObject().setActive(false);
        cat.setTag("Untagged");
        gui.infoBox->gameObject().setActive(true);
        gui.hideInfoBox();
        EXPECT_EQ(driver.asked, Calls{"click"}) << "the controls stay hidden";
        EXPECT_TRUE(gui.rateBox->activeSelf());
        EXPECT_FALSE(shown(gui.infoBox));
        EXPECT_EQ(cat.tag(), "Untagged");

        driver.asked.clear();
        // Time is stopped by hand, so the scale of 1 checked below must be the work of HideRateUs.
        world.setTimeScale(0.0f);
        gui.HideRateUs();
        EXPECT_EQ(driver.asked, (Calls{"click", "showGUI"}));
        EXPECT_FALSE(gui.rateBox->activeSelf());
        // HideRateUs also finishes the part that depends on the quest: 10 shows the objectives
        // panel and 2 does not.
        EXPECT_EQ(shown(driver.panel), quest == 10);
        EXPECT_EQ(cat.tag(), "Player");
        EXPECT_EQ(world.time().timeScale, 1.0f);
        for (auto* o : restored) {
            EXPECT_TRUE(o->activeSelf());
        }
    }
}

TEST_F(Panels, ThePauseButtonOpensTheMenuAndHoldsTheGameThenClosesIt) {
    // The fixture hides this button, so it is shown first to make its hiding by the menu visible.
    gui.infobtn->setActive(true);
    gui.OnOffMenu();
    EXPECT_TRUE(shown(gui.pauseWindow));
    EXPECT_TRUE(gui.showWindow);
    EXPECT_TRUE(driver.paused);
    EXPECT_TRUE(game::ConnectionGuardC::new_check);
    EXPECT_FALSE(gui.infobtn->activeSelf());
    EXPECT_EQ(world.time().timeScale, 0.0f);
    EXPECT_EQ(driver.asked, (Calls{"click", "hideGUI"}));
    EXPECT_EQ(ads.asked, Calls{"banner"});

    // The second press must be judged by its own calls, since expectPlayingAgain compares the full
    // list.
    driver.asked.clear();
    gui.OnOffMenu();
    expectPlayingAgain();
}

// No menu is open and showWindow is still false, so it is the stopped time that makes OnOffMenu
// take its closing path.
TEST_F(Panels, PauseWhileTheGameIsAlreadyHeldClosesInsteadOfOpening) {
    world.setTimeScale(0.0f);
    gui.OnOffMenu();
    EXPECT_FALSE(shown(gui.pauseWindow));
    EXPECT_FALSE(gui.showWindow);
    EXPECT_EQ(driver.asked, (Calls{"click", "showGUI"}));
}

// Resume must end in the same state as a second press of the pause button, hence the shared check.
TEST_F(Panels, ResumeClosesTheMenuAndRunsTheGame) {
    gui.OnOffMenu();
    driver.asked.clear();
    gui.Resume();
    expectPlayingAgain();
}

TEST_F(Panels, TheInfoButtonShowsTheQuestsDescriptionWithTheGameHeld) {
    // Shown first for the same reason as the info button in the pause test: opening the panel has
    // to hide it.
    gui.pausebtn->setActive(true);
    gui.OpenInfoPanel();
    EXPECT_TRUE(shown(gui.questInfoPanel));
    EXPECT_EQ(gui.questInfoPanel->gameObject().getComponentInChildren<engine::Text>(true)->text,
              "Hunt three ibex");
    EXPECT_FALSE(gui.pausebtn->activeSelf());
    EXPECT_EQ(world.time().timeScale, 0.0f);
    EXPECT_TRUE(game::ConnectionGuardC::new_check);
    EXPECT_EQ(driver.asked, (Calls{"click", "hideGUI"}));

    driver.asked.clear();
    // Closing undoes each effect of opening, and it also brings back infobtn, which the fixture
    // had hidden.
    gui.CloseInfoPanel();
    EXPECT_FALSE(shown(gui.questInfoPanel));
    EXPECT_TRUE(gui.pausebtn->activeSelf());
    EXPECT_TRUE(gui.infobtn->activeSelf());
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_FALSE(game::ConnectionGuardC::new_check);
    EXPECT_EQ(driver.asked, (Calls{"click", "showGUI"}));
}

// The payment belongs to the call and not to the box: a second call while the box is open pays
// again, so 250 becomes 350 and then 450.
TEST_F(Panels, EverySuccessPaysExactlyAHundredAndIsReported) {
    for (const int before : {0, 250}) {
        settings.setInt("TotalScore", before);
        settings.setInt("Quest", 4);
        analytics.events.clear();
        gui.showSuccessBox();
        EXPECT_EQ(settings.getInt("TotalScore"), before + 100);
        gui.showSuccessBox();
        EXPECT_EQ(settings.getInt("TotalScore"), before + 200);
        EXPECT_TRUE(shown(gui.successBox));
        // The stored quest counts from 0 and the events from 1, so quest 4 is reported as 5. Each
        // success sends the pair with the level's name once as the event and once as the
        // parameter.
        EXPECT_EQ(analytics.events[0], "Story_Mode_Level Success=5");
        EXPECT_EQ(analytics.events[1], "Level_Success Story_Mode_Level=5");
    }
}

TEST_F(Panels, TheLevelsEventsCarryTheStoredQuestPlusOne) {
    settings.setInt("Quest", 6);
    gui.infoBox->gameObject().setActive(true);
    driver.quest = 6;
    gui.hideInfoBox();
    // The first two events come from closing the statement box and the last two from leaving, all
    // with stored quest 6 reported as 7.
    gui.ExitFail();
    EXPECT_EQ(analytics.events, (Calls{"Story_Mode_Level Start=7", "Level_Start Story_Mode_Level=7",
                                       "Story_Mode_Level Home=7", "Home Story_Mode_Level=7"}));
}

TEST_F(Panels, HomeWithoutAMainMenuSaysSoAndLeavesTheLevelAsItIs) {
    auto& notice = hidden("homeNotice");
    gui.homeNotice = notice.handle();
    engine::LogCapture log;
    gui.Exit();
    EXPECT_TRUE(notice.activeSelf());
    // Exit asks the driver for the next quest even though there is no menu to go to, so the
    // progress is not lost.
    EXPECT_EQ(driver.asked, Calls{"startNext"}) << "home after a success keeps the next quest";
    EXPECT_FALSE(game::ConnectionGuardC::new_check);
    // A full round of opening the menu and resuming is needed here, because the notice is taken
    // away with the menu.
    gui.OnOffMenu();
    gui.Resume();
    EXPECT_FALSE(notice.activeSelf()) << "the notice goes with the menu";
}

TEST_F(Panels, TheSuccessBoxsNextButtonClicksThenStartsTheNextQuestThenTheAdvert) {
    // The guard flag and the time scale are set to their held values first, so the checks below
    // prove that the button resets both.
    game::ConnectionGuardC::new_check = true;
    world.setTimeScale(0.0f);
    gui.successBox->gameObject().setActive(true);
    gui.hideSuccessStartNext();
    // The order counts: the next quest is started before the advert is asked for.
    EXPECT_EQ(driver.asked, (Calls{"click", "startNext", "adshow"}));
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_FALSE(shown(gui.successBox));
    EXPECT_FALSE(game::ConnectionGuardC::new_check);
}

TEST_F(Panels, TheEatBarDrainsAStepACallThenEndsTheActivePlayersMeal) {
    gui.Eat->gameObject().setActive(true);
    int steps = 0;
    // Eatbar returns true while it is still draining and false on the call that ends the meal, so
    // the loop body runs once for each step down.
    while (gui.Eatbar()) {
        ++steps;
        ASSERT_TRUE(controls.eating) << "still eating after " << steps << " steps";
        // Stops the test if the bar never empties, which would otherwise loop forever.
        ASSERT_LT(steps, 1000);
        if (steps == 1) {
            EXPECT_FLOAT_EQ(gui.EatBAR->fillAmount, 0.985f);
        }
    }
    // A step takes 0.015 off a full bar of 1. After 66 steps 0.01 is left, so it takes a 67th to
    // use it up.
    EXPECT_EQ(steps, 67);
    EXPECT_FALSE(controls.eating);
    EXPECT_FALSE(shown(gui.Eat));
    EXPECT_FALSE(gui.allowEat);
    EXPECT_EQ(gui.eatProgress, 1.0f) << "full again for the next meal";
}

TEST_F(Panels, TheRunButtonIsGreyOnlyWhileRunningIsSelected) {
    // 0xBA is 186, which gives about 0.73 on the 0 to 1 scale of a colour channel.
    constexpr float kGrey = 0xBA / 255.0f;
    game::PlayerControls::FastRun = true;
    gui.ChangeRunBtnColor();
    EXPECT_EQ(gui.Runbtn->colour, engine::Vec4(kGrey, kGrey, kGrey, 1.0f));
    // FastRun is static, so ending with it false also leaves running off for later tests.
    game::PlayerControls::FastRun = false;
    gui.ChangeRunBtnColor();
    EXPECT_EQ(gui.Runbtn->colour, engine::Vec4(1.0f));
}

// All three animals carry controls, but the bar must find them through the driver's active player
// on every meal and not hold on to those of an earlier one.
TEST_F(Panels, TheEatBarEndsTheMealOfWhicheverAnimalIsActive) {
    std::vector<StandInControls*> animals;
    for (int i = 0; i < 3; ++i) {
        animals.push_back(&world.createObject("leopard").addComponent<StandInControls>());
    }
    for (std::size_t active = 0; active < animals.size(); ++active) {
        for (auto* a : animals) {
            // The previous round ended one animal's meal, so all of them eat again before the
            // next.
            a->eating = true;
        }
        driver.player = animals[active]->gameObject().handle();
        // Starts at 1 because the last call returns false and never reaches the loop body: 67
        // increments give 68 calls.
        int calls = 1;
        while (gui.Eatbar()) {
            ASSERT_LT(++calls, 1000);
        }
        EXPECT_EQ(calls, 68) << "67 steps down, then the call that ends it";
        for (std::size_t i = 0; i < animals.size(); ++i) {
            // Exactly the active animal has stopped; the others are still eating.
            EXPECT_EQ(animals[i]->eating, i != active) << "active " << active << " animal " << i;
        }
    }
}

// Without a driver each button ends at once with the report naming it, before anything changes.
TEST_F(Panels, WithoutTheLevelEachButtonEndsBeforeItChangesAnything) {
    gui.questM = {};
    gui.infoBox->gameObject().setActive(true);
    // A plain try block is used because the message is checked too. It names the object, the
    // component and the field, which is how a missing assignment can be found.
    try {
        gui.hideInfoBox();
        ADD_FAILURE() << "the box closed without a level";
    } catch (const engine::MissingReference& e) {
        EXPECT_EQ(std::string(e.what()), "GameManager: GUIFunctions: questM is not assigned");
    }
    EXPECT_THROW(gui.hideSuccessStartNext(), engine::MissingReference);
    // The box is still open and the driver has no entries, so the failure came before the click
    // sound or any change on screen.
    EXPECT_TRUE(shown(gui.infoBox));
    EXPECT_TRUE(driver.asked.empty());
}

// The handle made through the interface empties when the driver's component goes.
TEST_F(Panels, ARemovedDriverIsNoLongerCalled) {
    world.destroy(driver);
    // A step runs after destroy so that the removal is complete before the handle is read.
    world.step(0.1f);
    EXPECT_FALSE(gui.questM);
    // An emptied handle tests false just like one never set; unset() tells the two apart.
    EXPECT_FALSE(gui.questM.unset()) << "set, then removed";
    EXPECT_THROW(gui.hideInfoBox(), engine::MissingReference);
}

} // namespace
