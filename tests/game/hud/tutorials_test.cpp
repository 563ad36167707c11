#include "engine/core/errors.h"
#include "engine/core/world.h"
#include "engine/settings/memory_settings_store.h"
#include "game/hud/tutorials.h"
#include "game/state/keys.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The picture tutorial: eight pages, the joystick shown again on the last one.
struct Tutorial : testing::Test {
    engine::World world;
    engine::MemorySettingsStore settings;
    game::Tutorials& tutorials = world.createObject("GameManager").addComponent<game::Tutorials>();
    std::vector<engine::GameObject*> pages;
    engine::GameObject& panel = hidden("tutorialPanel");
    engine::GameObject& intro = world.createObject("IntObj");
    engine::GameObject& joystick = world.createObject("Joystick");

    Tutorial() {
        world.services().provide<engine::SettingsStore>(&settings);
        for (int i = 0; i < 8; ++i) {
            pages.push_back(&hidden("page"));
            tutorials.pages.push_back(pages.back()->handle());
        }
        tutorials.tutorialPanel = panel.handle();
        tutorials.IntObj = intro.handle();
        tutorials.joystick = joystick.handle();
    }
    engine::GameObject& hidden(const char* name) {
        engine::GameObject& o = world.createObject(name);
        o.setActive(false);
        return o;
    }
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
    for (int page = 0; page < 8; ++page) {
        tutorials.tutorialOk();
        EXPECT_EQ(shownPage(), page);
        EXPECT_TRUE(panel.activeSelf()) << page;
        EXPECT_FALSE(intro.activeSelf()) << page;
        // The first page leaves the joystick as it was; it comes back on the last.
        EXPECT_EQ(joystick.activeSelf(), page == 0 || page == 7) << page;
        EXPECT_EQ(settings.getInt(game::keys::Tutorial), 0) << page;
    }
    tutorials.tutorialOk();
    EXPECT_EQ(settings.getInt(game::keys::Tutorial), 1);
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(Tutorial, AMissingPageEndsTheCallWithItsReportAndTheTutorialStaysWhereItWas) {
    tutorials.pages[1] = {};
    tutorials.tutorialOk();
    EXPECT_THROW(tutorials.tutorialOk(), engine::MissingReference);
    EXPECT_EQ(tutorials.progress, 1);
    EXPECT_EQ(shownPage(), 0);
}

} // namespace
