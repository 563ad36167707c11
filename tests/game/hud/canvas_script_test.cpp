// The HUD's dialog box and its tutorial, against stand-ins for the level and the player.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/widgets.h"
#include "game/hud/canvas_script.h"
#include "game/state/implementation.h"
#include "hud_stand_ins.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using hud_test::Calls;

// Members are initialised in the order they are declared, and the references here come from calls
// on earlier ones: world must stand first, hud before the parts hung below it, and box and
// notifier before their texts.
struct Dialog : testing::Test {
    engine::World world;
    engine::MemorySettingsStore settings;
    engine::GameObject& level = world.createObject("GameManager");
    hud_test::StandInLevel& driver = level.addComponent<hud_test::StandInLevel>();
    hud_test::StandInControls& controls =
        world.createObject("SnowLeopard").addComponent<hud_test::StandInControls>();
    engine::GameObject& hud = world.createObject("canvas");
    game::CanvasScript& canvas = hud.addComponent<game::CanvasScript>();
    engine::GameObject& box = part("DialogBox", false);
    engine::Text& boxText =
        world.createObject("Text", &box.transform()).addComponent<engine::Text>();
    engine::GameObject& notifier = part("Notifier", true);
    engine::Text& notice =
        world.createObject("Text", &notifier.transform()).addComponent<engine::Text>();

    // Everything the canvas refers to is set before any step runs, so a test can still store
    // tutorialAccess ahead of the first world.step, which is when the tutorial reads it.
    Dialog() {
        world.services().provide<engine::SettingsStore>(&settings);
        canvas.qm = game::interfaceHandle<game::LevelPanels>(&driver);
        canvas.playerClass = game::interfaceHandle<game::PlayerControls>(&controls);
        canvas.DialogBox = box.handle();
        canvas.showText = boxText.handle<engine::Text>();
        canvas.notifier = notifier.handle();
        canvas.health = part("health", true).handle();
        canvas.panel = part("panel", true).handle();
        canvas.minimap = part("minimap", true).handle();
        canvas.infoButton = part("infoButton", true).handle();
        // The tutorial shows "text 0" to "text 6"; the eighth is to spare.
        for (int i = 0; i < 8; ++i) {
            canvas.dialogs.push_back("text " + std::to_string(i));
        }
    }
    engine::GameObject& part(const char* name, bool shown) {
        engine::GameObject& o = world.createObject(name, &hud.transform());
        o.setActive(shown);
        return o;
    }
    void seconds(float s) {
        // The small margin absorbs rounding in the running sum: 3 seconds is meant to be 60 steps,
        // and a sum that ends just below 3 would otherwise add one more.
        for (float t = 0.0f; t < s - 1e-4f; t += 0.05f) {
            world.step(0.05f);
        }
    }
    // Runs the game until the dialog box holds it, or gives up after a while.
    float untilHeld() {
        // Time is counted in steps because the box holds the game by setting timeScale to 0. An
        // already held game gives 0, and a result of about 10 means that no box came.
        float waited = 0.0f;
        while (world.time().timeScale > 0.0f && waited < 10.0f) {
            world.step(0.05f);
            waited += 0.05f;
        }
        return waited;
    }
};

TEST_F(Dialog, TheTutorialBringsTheHudInStepByStepWithItsTexts) {
    settings.setString("tutorialAccess", "true");
    world.step(0.05f);
    EXPECT_EQ(controls.step, 1);
    for (auto* hidden : {&canvas.health, &canvas.panel, &canvas.minimap, &canvas.infoButton}) {
        EXPECT_FALSE((*hidden)->activeSelf());
    }
    // wait is the time from the previous close to the next box, and revealed the part of the HUD
    // that comes with it, or null where only a text appears.
    struct Step {
        float wait;
        engine::Handle<engine::GameObject>* revealed;
    };
    const std::vector<Step> steps{
        {2.0f, &canvas.health},     {1.0f, &canvas.minimap}, {3.0f, nullptr}, {1.0f, &canvas.panel},
        {2.0f, &canvas.infoButton}, {0.5f, nullptr},         {0.5f, nullptr}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const float waited = untilHeld();
        // The tolerance leaves room for two steps of 0.05, as the box is noticed only at the end
        // of a step.
        EXPECT_NEAR(waited, steps[i].wait, 0.11f);
        EXPECT_TRUE(box.activeSelf());
        EXPECT_EQ(boxText.text, "text " + std::to_string(i));
        if (steps[i].revealed) {
            EXPECT_TRUE((*steps[i].revealed)->activeSelf());
        }
        if (i == 2) {
            EXPECT_EQ(notice.text, "Quests Notification will be displayed here");
        }
        // Closing the box sets time running again and leads on to the next tutorial step, so the
        // next wait is measured from here.
        canvas.closeDialog();
        EXPECT_FALSE(box.activeSelf());
        EXPECT_EQ(world.time().timeScale, 1.0f);
    }
    // The finished tutorial turns its own switch off and hands over to the first quest, number 0.
    EXPECT_EQ(settings.getString("tutorialAccess"), "false");
    EXPECT_EQ(driver.asked, Calls{"setQuestID 0"});
    // Longer than the longest wait in the table, 3 seconds, so a further step would have opened
    // its box by now.
    seconds(5.0f);
    EXPECT_FALSE(box.activeSelf()) << "nothing more after the last step";
}

TEST_F(Dialog, TheTutorialNeverStartsWithoutItsStoredSwitch) {
    // Only the exact text "true" starts the tutorial; an empty value and a capital letter both
    // count as off.
    for (const char* access : {"", "false", "True"}) {
        SCOPED_TRACE(std::string("tutorialAccess '") + access + "'");
        settings.setString("tutorialAccess", access);
        // One canvas serves all three values, so the step is cleared and start() is called by hand
        // for each.
        controls.step = 0;
        canvas.start();
        seconds(3.0f);
        EXPECT_EQ(controls.step, 0);
        EXPECT_TRUE(canvas.health->activeSelf());
        EXPECT_FALSE(box.activeSelf());
    }
}

// closeDialog serves both the tutorial and single messages. With the step at kTutorialOver,
// further presses must neither open a box nor stop the game, even after 3 seconds, the tutorial's
// longest wait.
TEST_F(Dialog, AfterTheTimeUpMessageIsClosedTheButtonRunsNoTutorialStep) {
    canvas.TimeUpStartAgain();
    EXPECT_TRUE(box.activeSelf());
    EXPECT_EQ(boxText.text, "Time Up ! You have to start Quest from start !");
    canvas.closeDialog();
    EXPECT_FALSE(box.activeSelf());
    EXPECT_EQ(controls.step, game::CanvasScript::kTutorialOver);
    for (int press = 0; press < 3; ++press) {
        canvas.closeDialog();
        seconds(3.0f);
        EXPECT_FALSE(box.activeSelf()) << press;
        EXPECT_EQ(world.time().timeScale, 1.0f);
    }
}

// The driver is told once to wait for the quest's start, and the game stands at time scale 0 until
// closeDialog lets it run.
TEST_F(Dialog, TheNewQuestMessageHoldsTheGameUntilItsButton) {
    canvas.StartNewQuest(1);
    EXPECT_EQ(driver.asked, Calls{"awaitQuestStart"});
    EXPECT_TRUE(box.activeSelf());
    EXPECT_EQ(boxText.text, "Get Ready For New Quest");
    EXPECT_EQ(world.time().timeScale, 0.0f);
    canvas.closeDialog();
    EXPECT_FALSE(box.activeSelf());
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_EQ(controls.step, game::CanvasScript::kTutorialOver);
}

TEST_F(Dialog, TooFewTextsAreReportedOnceAndTheTutorialGoesOn) {
    settings.setString("tutorialAccess", "true");
    // Two texts serve steps 1 and 2, leaving five steps without one. Those boxes must open all the
    // same, since closing them is what moves the tutorial on.
    canvas.dialogs.resize(2);
    // The capture has to exist before the steps run, or it would miss the report it counts.
    engine::LogCapture log;
    world.step(0.05f);
    for (int i = 0; i < 7; ++i) {
        untilHeld();
        EXPECT_TRUE(box.activeSelf()) << i;
        canvas.closeDialog();
    }
    EXPECT_EQ(log.count("dialogs has no text"), 1u);
    EXPECT_EQ(driver.asked, Calls{"setQuestID 0"}) << "the level goes on to its first quest";
}

TEST_F(Dialog, TheEatButtonShowsWithFoodInReach) {
    auto& eat = part("Eat", false);
    // The fixture leaves Eat unset, so this test supplies the button itself.
    canvas.Eat = eat.handle();
    canvas.showEat();
    EXPECT_TRUE(eat.activeSelf());
    canvas.hideEat();
    EXPECT_FALSE(eat.activeSelf());
}

} // namespace
