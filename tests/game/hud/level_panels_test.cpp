// The level's panels against stand-ins for what they see of the level's driver and of the
// player's controls: the HUD works without the quest module behind it.
#include "engine/core/errors.h"
#include "engine/core/world.h"
#include "engine/settings/memory_settings_store.h"
#include "engine/ui/widgets.h"
#include "game/frontend/connection_guard.h"
#include "game/hud/gui_functions.h"
#include "game/hud/level_panels.h"
#include "game/hud/player_controls.h"
#include "game/state/implementation.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The level's driver as the panels see it; it only notes what it is asked.
struct StandInLevel : engine::Component, game::LevelPanels {
    std::vector<std::string> asked;
    int quest = 0;
    engine::Handle<engine::Image> panel;
    engine::Handle<engine::GameObject> first;
    engine::Handle<engine::GameObject> player;

    void hideGUI() override { asked.push_back("hideGUI"); }
    void showGUI() override { asked.push_back("showGUI"); }
    void ButtonClickSound() override { asked.push_back("click"); }
    void startNext() override { asked.push_back("startNext"); }
    void adshow() override { asked.push_back("adshow"); }
    int getQuestID() const override { return quest; }
    engine::GameObject& activePlayer() const override { return *player; }
    const engine::Handle<engine::Image>& objectivesPanel() const override { return panel; }
    const engine::Handle<engine::GameObject>& firstQuestObject() const override { return first; }
};

struct StandInControls : engine::Component, game::PlayerControls {
    bool eating = true;
    void foodInReach() override {}
    void stopEating() override { eating = false; }
};

using Calls = std::vector<std::string>;

struct Panels : testing::Test {
    engine::World world;
    engine::MemorySettingsStore settings;
    engine::GameObject& level = world.createObject("GameManager");
    StandInLevel& driver = level.addComponent<StandInLevel>();
    game::GUIFunctions& gui = level.addComponent<game::GUIFunctions>();
    engine::GameObject& cat = world.createObject("SnowLeopard");
    StandInControls& controls = cat.addComponent<StandInControls>();
    std::vector<engine::GameObject*> restored;

    Panels() {
        world.services().provide<engine::SettingsStore>(&settings);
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
        for (auto* field :
             {&gui.MainCanvas, &gui.CFPP, &gui.pausebtn, &gui.infobtn, &gui.HealthImg}) {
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
    void seconds(float s) {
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
        EXPECT_EQ(gui.targets[static_cast<std::size_t>(i)]->activeSelf(), i == 1) << i;
    }
    EXPECT_FALSE(gui.infoBoxOk->activeSelf()) << "the OK button waits two seconds";
    seconds(1.5f);
    EXPECT_FALSE(gui.infoBoxOk->activeSelf());
    seconds(1.0f);
    EXPECT_TRUE(gui.infoBoxOk->activeSelf());
}

TEST_F(Panels, ClosingTheStatementBoxBeginsTheQuest) {
    struct Case {
        int quest;
        bool objectivesPanel, firstQuestObject;
    };
    for (const Case& c : {Case{0, false, true}, Case{1, true, false}, Case{2, false, false},
                          Case{5, true, false}, Case{10, false, false}, Case{17, true, false}}) {
        driver.asked.clear();
        driver.quest = c.quest;
        driver.panel->gameObject().setActive(false);
        driver.first->setActive(false);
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

TEST_F(Panels, TheSuccessBoxsNextButtonClicksThenStartsTheNextQuestThenTheAdvert) {
    game::ConnectionGuardC::new_check = true;
    world.setTimeScale(0.0f);
    gui.successBox->gameObject().setActive(true);
    gui.hideSuccessStartNext();
    EXPECT_EQ(driver.asked, (Calls{"click", "startNext", "adshow"}));
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_FALSE(shown(gui.successBox));
    EXPECT_FALSE(game::ConnectionGuardC::new_check);
}

TEST_F(Panels, TheEatBarDrainsAStepACallThenEndsTheActivePlayersMeal) {
    gui.Eat->gameObject().setActive(true);
    int steps = 0;
    while (gui.Eatbar()) {
        ++steps;
        ASSERT_TRUE(controls.eating) << "still eating after " << steps << " steps";
        ASSERT_LT(steps, 1000);
        if (steps == 1) {
            EXPECT_FLOAT_EQ(gui.EatBAR->fillAmount, 0.985f);
        }
    }
    EXPECT_EQ(steps, 67);
    EXPECT_FALSE(controls.eating);
    EXPECT_FALSE(shown(gui.Eat));
    EXPECT_FALSE(gui.allowEat);
    EXPECT_EQ(gui.eatProgress, 1.0f) << "full again for the next meal";
}

TEST_F(Panels, TheRunButtonIsGreyOnlyWhileRunningIsSelected) {
    constexpr float kGrey = 0xBA / 255.0f;
    game::PlayerControls::FastRun = true;
    gui.ChangeRunBtnColor();
    EXPECT_EQ(gui.Runbtn->colour, engine::Vec4(kGrey, kGrey, kGrey, 1.0f));
    game::PlayerControls::FastRun = false;
    gui.ChangeRunBtnColor();
    EXPECT_EQ(gui.Runbtn->colour, engine::Vec4(1.0f));
}

// Without a driver each button ends at once with the report naming it, before anything changes.
TEST_F(Panels, WithoutTheLevelEachButtonEndsBeforeItChangesAnything) {
    gui.questM = {};
    gui.infoBox->gameObject().setActive(true);
    try {
        gui.hideInfoBox();
        ADD_FAILURE() << "the box closed without a level";
    } catch (const engine::MissingReference& e) {
        EXPECT_EQ(std::string(e.what()), "GameManager: GUIFunctions: questM is not assigned");
    }
    EXPECT_THROW(gui.hideSuccessStartNext(), engine::MissingReference);
    EXPECT_TRUE(shown(gui.infoBox));
    EXPECT_TRUE(driver.asked.empty());
}

// The handle made through the interface empties when the driver's component goes.
TEST_F(Panels, ARemovedDriverIsNoLongerCalled) {
    world.destroy(driver);
    world.step(0.1f);
    EXPECT_FALSE(gui.questM);
    EXPECT_FALSE(gui.questM.unset()) << "set, then removed";
    EXPECT_THROW(gui.hideInfoBox(), engine::MissingReference);
}

} // namespace
