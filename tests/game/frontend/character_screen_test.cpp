#include "game/frontend/gameplay.h"
#include "game/state/keys.h"
#include "screen_fixture.h"

#include <gtest/gtest.h>

namespace {

using frontend_test::Screen;
namespace keys = game::keys;

TEST(CharacterScreen, NextAndBackStopAtTheEndsAndEveryVisitStartsOnTheFirst) {
    game::gameplay::count = 2;
    Screen s("CharacterSelect");
    EXPECT_EQ(static_cast<int>(game::gameplay::count), 0);
    const char* shownOf[3] = {"Characters/SnowLeopard", "Characters/GoldLeopard",
                              "Characters/ShadowLeopard"};
    auto onlyShown = [&](int i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(s.shown(shownOf[j]), i == j) << i << " " << j;
        }
    };
    onlyShown(0);
    s.tap("Canvas/Main/Back");
    EXPECT_EQ(static_cast<int>(game::gameplay::count), 0);
    for (int i = 1; i <= 3; ++i) {
        s.tap("Canvas/Main/Next");
        EXPECT_EQ(static_cast<int>(game::gameplay::count), std::min(i, 2));
    }
    onlyShown(2);
    EXPECT_EQ(s.text("Canvas/Main/Price/Text"), "4,000 coins");
    EXPECT_TRUE(s.visible("Canvas/Main/Buy"));
    s.tap("Canvas/Main/Back");
    s.tap("Canvas/Main/Back");
    onlyShown(0);
    EXPECT_TRUE(s.visible("Canvas/Main/Play"));
    EXPECT_FALSE(s.visible("Canvas/Main/Price"));
}

TEST(CharacterScreen, ACharacterIsBoughtWithExactlyItsPriceAndStaysBought) {
    struct Case {
        int coins;
        bool affordable;
    };
    for (const Case c : {Case{1999, false}, Case{2000, true}}) {
        Screen s("CharacterSelect", {{"TotalScore", c.coins}});
        s.tap("Canvas/Main/Next");
        s.tap("Canvas/Main/Buy");
        EXPECT_EQ(s.visible("Canvas/BuyPanel"), c.affordable) << c.coins;
        EXPECT_EQ(s.visible("Canvas/NotEnough"), !c.affordable) << c.coins;
        EXPECT_FALSE(s.shown("Canvas/Main"));
        if (!c.affordable) {
            s.tap("Canvas/NotEnough/Ok");
            EXPECT_TRUE(s.shown("Canvas/Main"));
            EXPECT_EQ(s.store.getInt(keys::TotalScore), c.coins);
            continue;
        }
        s.tap("Canvas/BuyPanel/Yes");
        EXPECT_EQ(s.store.getInt(keys::TotalScore), 0);
        EXPECT_EQ(s.store.getInt(keys::car1), 1);
        EXPECT_EQ(s.text("Canvas/Main/Coins/Amount"), "0");
        EXPECT_TRUE(s.visible("Canvas/Main/Play"));
        s.tap("Canvas/Main/Next");
        s.tap("Canvas/Main/Back");
        EXPECT_TRUE(s.visible("Canvas/Main/Play")) << "a bought character is reached with Play";
        EXPECT_FALSE(s.visible("Canvas/Main/Price"));
        s.tap("Canvas/Main/Play");
        s.frames(1);
        EXPECT_EQ(s.scene(), "Loading");
    }
}

TEST(CharacterScreen, EscLeavesForTheMainMenu) {
    Screen s("CharacterSelect");
    s.key("esc");
    s.frames(1);
    EXPECT_EQ(s.scene(), "MainMenu");
}

} // namespace
