/*
 * Runs the Modes scene through the shared headless screen and checks when free roam can be
 * entered. A locked case follows the offer to its no-video message, and an open one follows the
 * tap to the loading scene.
 */
#include "game/state/keys.h"
#include "screen_fixture.h"

#include <gtest/gtest.h>

namespace {

using frontend_test::Screen;
namespace keys = game::keys;

TEST(ModesScreen, FreeRoamOpensFromQuestSeventeenOrAnEarlierUnlock) {
    struct Case {
        int quest;
        const char* lock;
        bool locked;
    };
    for (const Case c : {Case{12, "", true}, Case{12, "unlocked", false}, Case{17, "", false}}) {
        Screen s("Modes", {{"Quest", c.quest}});
        if (*c.lock) {
            s.store.setString(keys::FreeModeLock, c.lock);
            // The constructor takes only integer keys and has already loaded the scene, so it is
            // loaded again to see the string.
            s.runtime->scenes().loadNow("Modes");
            s.frames(2);
        }
        EXPECT_EQ(s.visible("Canvas/FreeRoamLock"), c.locked) << c.quest << c.lock;
        if (c.locked) {
            s.tap("Canvas/FreeRoamLock");
            EXPECT_TRUE(s.visible("Canvas/FreeModeOffer"));
            s.tap("Canvas/FreeModeOffer/Watch");
            EXPECT_TRUE(s.visible("Canvas/NoVideo")) << "no video is offered here";
            continue;
        }
        s.tap("Canvas/FreeRoam");
        EXPECT_EQ(s.store.getInt(keys::FreeMode), 1);
        s.frames(1);
        EXPECT_EQ(s.scene(), "Loading");
    }
}

} // namespace
