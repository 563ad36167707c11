/*
 * Runs the selection screen inside a Screen fixture: a test names the stored values a visit begins
 * with, opens the "InappPurchase" scene, then taps, swipes or presses keys. What it checks
 * afterwards is the settings store, which parts of the canvas show, the advert count and the
 * scene's name. The chosen coat lives in the static game::InappScript::count, which outlives a
 * Screen, so tests rely on each visit putting it back to 0. The last test needs no screen and
 * checks the carousel's snapping arithmetic alone.
 */
#include "game/frontend/inapp_script.h"
#include "game/frontend/swipe_menu.h"
#include "game/state/keys.h"
#include "screen_fixture.h"

#include <gtest/gtest.h>

namespace {

using frontend_test::Screen;
namespace keys = game::keys;

constexpr const char* kFreeRoam = "Canvas/ModesPanel/FreeRoam";
constexpr const char* kSkin1 = "Canvas/SkinView/Carousel/Skin1";
constexpr const char* kSkin2 = "Canvas/SkinView/Carousel/Skin2";

// Swipes the carousel one item along per 200 pixels (300 layout units at 720p) and lets it
// settle on the item.
void swipeToCoat(Screen& s, int coat) {
    // Coat 2 gives a drag of -400 pixels; the minus sign carries the row towards higher item
    // numbers.
    s.swipe("Canvas/SkinView", -200.0f * static_cast<float>(coat));
    s.frames(40);
}

TEST(SelectionScreen, FreeRoamOpensFromQuestTenAndStaysOpenOnLaterVisits) {
    struct Case {
        int quest;
        bool opens;
    };
    // Quests 9 and 10 stand on either side of the limit, and 17 shows that the mode is open beyond
    // it too.
    for (const Case c : {Case{9, false}, Case{10, true}, Case{17, true}}) {
        // FreeMode is stored as 1 beforehand, so the 0 read next must come from the screen's own
        // start and not from an empty store.
        Screen s("InappPurchase", {{"Quest", c.quest}, {"FreeMode", 1}});
        EXPECT_EQ(s.store.getInt(keys::FreeMode), 0) << "every visit starts in career";
        EXPECT_EQ(s.visible(kFreeRoam + std::string("/Lock")), !c.opens) << c.quest;
        s.tap(kFreeRoam);
        EXPECT_EQ(s.store.getInt(keys::FreeMode), c.opens ? 1 : 0) << c.quest;
        EXPECT_EQ(s.visible("Canvas/LockFreeRoam"), !c.opens) << c.quest;
        EXPECT_EQ(s.shown("Showcase"), c.opens) << "the notice hides the cat";
        if (!c.opens) {
            s.tap("Canvas/LockFreeRoam/Ok");
            EXPECT_TRUE(s.shown("Showcase"));
        }
    }
    // The open state is a string of its own, written at quest 10, so it outlasts the lowering of
    // Quest to 3.
    Screen first("InappPurchase", {{"Quest", 10}});
    first.store.setInt(keys::Quest, 3);
    ASSERT_EQ(first.store.getString(keys::FreeModeLock), "unlocked");
}

TEST(SelectionScreen, ACoatIsBoughtWithExactlyItsPriceOnceAndNeverBelowZero) {
    struct Case {
        const char* tile;
        int coins;
        bool affordable;
    };
    // Skin1 costs 1000 and Skin2 1500. 999 and 1499 are one coin short, 1000 leaves exactly 0 and
    // 1600 leaves 100.
    for (const Case c : {Case{kSkin1, 999, false}, Case{kSkin1, 1000, true},
                         Case{kSkin2, 1499, false}, Case{kSkin2, 1600, true}}) {
        Screen s("InappPurchase", {{"TotalScore", c.coins}});
        // Compared as a std::string, since == on two char pointers would compare addresses and not
        // text.
        const bool second = std::string(c.tile) == kSkin2;
        swipeToCoat(s, second ? 2 : 1);
        EXPECT_EQ(static_cast<int>(game::InappScript::count), second ? 2 : 1);
        ASSERT_TRUE(s.visible("Canvas/Get")) << c.coins;
        EXPECT_FALSE(s.visible("Canvas/Play"));
        s.tap("Canvas/Get");
        EXPECT_EQ(s.visible("Canvas/UnlockPanel"), c.affordable) << c.coins;
        EXPECT_EQ(s.visible("Canvas/VideoPanel"), !c.affordable) << c.coins;
        // A refused purchase must leave the coins alone, and there is no confirmation panel to go
        // on with.
        if (!c.affordable) {
            EXPECT_EQ(s.store.getInt(keys::TotalScore), c.coins);
            continue;
        }
        s.tap("Canvas/UnlockPanel/Yes");
        const int price = second ? 1500 : 1000;
        EXPECT_EQ(s.store.getInt(second ? keys::plr2 : keys::plr1), 1);
        EXPECT_EQ(s.store.getInt(keys::TotalScore), c.coins - price);
        EXPECT_EQ(s.text("Canvas/Coins/Amount"), std::to_string(c.coins - price));
        EXPECT_TRUE(s.visible("Canvas/Play"));
        // The price badge is read only after another frame has run; the coins and the Play button
        // are already right without it.
        s.frames(1);
        EXPECT_FALSE(s.visible(std::string(c.tile) + "/Price")) << "an owned coat has no badge";
        // A second confirmation (a stale panel) charges nothing more.
        game::InappScript* screen = s.world().findObjectOfType<game::InappScript>();
        // With 1000 coins the balance is 0 by now, so a second charge would show as -1000.
        screen->Unlock();
        EXPECT_EQ(s.store.getInt(keys::TotalScore), c.coins - price);
    }
}

TEST(SelectionScreen, PlayWearsTheChosenCoatOnlyWhenOwnedAndAsksForAnAdvertAfterTheFirst) {
    Screen s("InappPurchase", {{"plr1", 1}});
    swipeToCoat(s, 2);
    EXPECT_EQ(static_cast<int>(game::InappScript::count), 2);
    // PlayLevel is called directly because a coat that is not owned shows Get in place of the Play
    // button.
    s.world().findObjectOfType<game::InappScript>()->PlayLevel();
    EXPECT_EQ(static_cast<int>(game::InappScript::count), 0) << "a locked coat falls back";
    EXPECT_EQ(s.ads.interstitials, 0) << "the first start shows no advert";
    EXPECT_EQ(s.store.getInt(keys::InappTutorial), 1);
    s.frames(1);
    EXPECT_EQ(s.scene(), "Loading");

    // InappTutorial at 1 is what the first Play stored above, so this visit counts as a later one
    // and its Play asks for an advert.
    Screen again("InappPurchase", {{"plr1", 1}, {"InappTutorial", 1}});
    EXPECT_FALSE(again.shown("Canvas/Hand")) << "the pointer is gone after the first Play";
    swipeToCoat(again, 1);
    again.tap(kSkin1);
    again.tap("Canvas/Play");
    EXPECT_EQ(static_cast<int>(game::InappScript::count), 1);
    EXPECT_EQ(again.ads.interstitials, 1);
}

// PlayC marks the story as scheduled: with Tutorial at 1 and PlayC unset the screen stores both
// PlayC and the scene, with PlayC already 1 it leaves the scene alone, and with Tutorial at 0 it
// does neither.
TEST(SelectionScreen, TheStoryIsScheduledOnceAfterTheTutorial) {
    Screen s("InappPurchase", {{"Tutorial", 1}});
    EXPECT_EQ(s.store.getInt(keys::PlayC), 1);
    EXPECT_EQ(s.store.getString(keys::Scene), "CutScene");
    s.store.setString(keys::Scene, "MainScene");
    Screen later("InappPurchase", {{"Tutorial", 1}, {"PlayC", 1}});
    EXPECT_NE(later.store.getString(keys::Scene), "CutScene");
    Screen before("InappPurchase", {{"Tutorial", 0}});
    EXPECT_EQ(before.store.getInt(keys::PlayC), 0);
}

TEST(SelectionScreen, KeysStepThroughTheCoatsAndTheCarouselFollows) {
    // A leftover choice from an earlier visit, which opening the screen must clear.
    game::InappScript::count = 2;
    Screen fresh("InappPurchase");
    EXPECT_EQ(static_cast<int>(game::InappScript::count), 0) << "each visit starts on coat 0";
    fresh.key("rightarrow");
    fresh.frames(40);
    EXPECT_EQ(static_cast<int>(game::InappScript::count), 1);
    auto* carousel = fresh.world().findObjectOfType<game::SwipeMenu>();
    ASSERT_NE(carousel, nullptr);
    EXPECT_EQ(game::SwipeMenu::itemAt(carousel->pos, carousel->distance, carousel->scroll_pos), 1);
    // From coat 1 the first press goes to 0 and the second wraps round to 2, the last coat.
    fresh.key("leftarrow");
    fresh.key("leftarrow");
    fresh.frames(40);
    EXPECT_EQ(static_cast<int>(game::InappScript::count), 2) << "left from the first wraps";
    fresh.key("enter");
    EXPECT_TRUE(fresh.visible("Canvas/VideoPanel")) << "Enter on a locked coat offers it";
    fresh.key("esc");
    EXPECT_FALSE(fresh.shown("Canvas/VideoPanel"));
    EXPECT_EQ(fresh.scene(), "InappPurchase") << "Esc closed the panel, not the screen";
}

TEST(SelectionScreen, TheCarouselSnapsOnlyWithinHalfASpacingOfAnItem) {
    const std::vector<float> anchors{0.0f, 0.5f, 1.0f};
    struct Case {
        float at;
        int item;
    };
    // Half of the 0.5 spacing is 0.25, and the limit itself is outside: 0.74 is 0.24 from the
    // middle item and snaps to it, 0.75 is exactly 0.25 from two items and gives -1, and 1.3 lies
    // 0.3 beyond the last one.
    for (const Case c : {Case{0.0f, 0}, Case{0.24f, 0}, Case{0.26f, 1}, Case{0.74f, 1},
                         Case{0.75f, -1}, Case{0.76f, 2}, Case{1.3f, -1}}) {
        EXPECT_EQ(game::SwipeMenu::itemAt(anchors, 0.5f, c.at), c.item) << c.at;
    }
}

} // namespace
