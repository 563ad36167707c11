#include "engine/content/content_library.h"
#include "engine/content/scene_manager.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/settings/memory_settings_store.h"
#include "game/hud/tutorials.h"
#include "game/state/implementation.h"
#include "game/state/keys.h"
#include "hud_stand_ins.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The picture tutorial: nine pages, the joystick shown again on page 7; the scene it ends in is
// not in this content folder, so its load is seen in the log.
struct Tutorial : testing::Test {
    // The order of these members matters: the initialisers below create objects in `world`, and
    // the scene manager takes both the world and the content library, so those must be built
    // first.
    engine::World world;
    engine::MemorySettingsStore settings;
    engine::ContentLibrary content{std::filesystem::temp_directory_path() / "prowl_no_scenes"};
    engine::SceneManager scenes{world, content};
    engine::GameObject& level = world.createObject("GameManager");
    hud_test::StandInLevel& driver = level.addComponent<hud_test::StandInLevel>();
    game::Tutorials& tutorials = level.addComponent<game::Tutorials>();
    engine::GameObject& skip = world.createObject("SkipButton");
    std::vector<engine::GameObject*> pages;
    engine::GameObject& panel = hidden("tutorialPanel");
    engine::GameObject& intro = world.createObject("IntObj");
    engine::GameObject& joystick = world.createObject("Joystick");

    Tutorial() {
        // The store is registered under its base type, the type by which other code asks for it.
        world.services().provide<engine::SettingsStore>(&settings);
        for (int i = 0; i < 9; ++i) {
            // All nine pages share one name, so the tests tell them apart by their position in
            // `pages`.
            pages.push_back(&hidden("page"));
            tutorials.pages.push_back(pages.back()->handle());
        }
        tutorials.tutorialPanel = panel.handle();
        tutorials.IntObj = intro.handle();
        tutorials.joystick = joystick.handle();
        tutorials.SkipButton = skip.handle();
    }
    engine::GameObject& hidden(const char* name) {
        engine::GameObject& o = world.createObject(name);
        o.setActive(false);
        return o;
    }
    // Gives the index of the active page, or -1 when none is shown, and reports a failure if a
    // second one is active.
    int shownPage() const {
        int shown = -1;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (pages[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "two pages at once";
                shown = static_cast<int>(i);
            }
        }
        return shown;
    }
};

TEST_F(Tutorial, EachOkShowsTheNextPageAloneAndTheLastEndsTheTutorialForGood) {
    // Pages count from 0, so the ninth and last is page 8 and the joystick rule's page 7 is the
    // eighth.
    for (int page = 0; page < 9; ++page) {
        tutorials.tutorialOk();
        EXPECT_EQ(shownPage(), page);
        EXPECT_TRUE(panel.activeSelf()) << page;
        EXPECT_FALSE(intro.activeSelf()) << page;
        // The first page leaves the joystick as it was; it comes back on the last.
        EXPECT_EQ(joystick.activeSelf(), page == 0 || page == 7) << page;
        EXPECT_EQ(settings.getInt(game::keys::Tutorial), 0) << page;
    }
    // Capturing starts only now, so the message found below must come from the tenth call or the
    // step after it.
    engine::LogCapture log;
    tutorials.tutorialOk();
    EXPECT_EQ(settings.getInt(game::keys::Tutorial), 1);
    EXPECT_FALSE(panel.activeSelf());
    world.step(0.1f);
    EXPECT_TRUE(log.contains("Scene 'InappPurchase' not loaded")) << "the tenth call changes scene";
}

TEST_F(Tutorial, SkipAtAnyPageEndsTheTutorialWithTheStoredQuest) {
    // 0 skips before any page was opened and 9 skips with the last page up, so every point at
    // which the button can be used is tried.
    for (int page = 0; page <= 9; ++page) {
        SCOPED_TRACE("after " + std::to_string(page) + " pages");
        settings.setInt(game::keys::Tutorial, 0);
        settings.setInt(game::keys::Quest, 6);
        driver.asked.clear();
        // The rounds share one fixture, so progress, the skip button, the stored values and the
        // recorded calls are all put back by hand.
        tutorials.progress = 0;
        skip.setActive(true);
        for (int i = 0; i < page; ++i) {
            tutorials.tutorialOk();
        }
        engine::LogCapture log;
        tutorials.Skip();
        EXPECT_EQ(driver.asked, hud_test::Calls{"setQuestID 6"});
        EXPECT_EQ(settings.getInt(game::keys::Tutorial), 1);
        EXPECT_FALSE(panel.activeSelf());
        EXPECT_FALSE(skip.activeSelf());
        world.step(0.1f);
        EXPECT_TRUE(log.contains("Scene 'InappPurchase' not loaded"));
    }
}

TEST_F(Tutorial, APanelWithFewerPagesThanTheJoystickRuleEndsAfterItsLastPage) {
    // With three pages, indices 0 to 2, the joystick's page 7 is never reached. The shortage must
    // be reported once and not on each call, and the fourth call ends the tutorial.
    tutorials.pages.resize(3);
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        tutorials.tutorialOk();
    }
    EXPECT_EQ(log.count("the panel has 3 pages"), 1u);
    EXPECT_EQ(settings.getInt(game::keys::Tutorial), 0);
    tutorials.tutorialOk();
    EXPECT_EQ(settings.getInt(game::keys::Tutorial), 1);
}

TEST_F(Tutorial, AMissingPageEndsTheCallWithItsReportAndTheTutorialStaysWhereItWas) {
    tutorials.pages[1] = {};
    tutorials.tutorialOk();
    EXPECT_THROW(tutorials.tutorialOk(), engine::MissingReference);
    // The first call showed page 0 and moved progress to 1. The second throws on the empty handle
    // before it changes anything, so the count stays at 1 and page 0 stays up.
    EXPECT_EQ(tutorials.progress, 1);
    EXPECT_EQ(shownPage(), 0);
}

} // namespace
