// A new game starts from the class-wide fields a fresh process has, whatever the last one left.
#include "game/frontend/connection_guard.h"
#include "game/frontend/gameplay.h"
#include "game/frontend/inapp_script.h"
#include "game/frontend/mainmenu.h"
#include "game/player/joystick_event.h"
#include "game/player/player_input_controller_c.h"
#include "game/quest/quest_manager.h"
#include "game/state/class_wide.h"

#include <gtest/gtest.h>

namespace {

using game::ClassWide;

// Every class-wide field the game has, each with a value no fresh run starts with.
void dirtyEveryField() {
    game::mainmenu::BgSound = false;
    game::gameplay::count = 2;
    game::InappScript::count = 1;
    game::ConnectionGuardC::new_check = true;
    game::QuestManager::questmain = true;
    game::QuestManager::Success = true;
    game::QuestManager::skip += 3;
    game::QuestManager::ad = 5;
    game::JoystickEvent::walk = true;
    game::JoystickEvent::Run = true;
    game::PlayerInputControllerC::FastRun = true;
    game::PlayerInputControllerC::running = true;
}

TEST(ClassWideFields, ResetPutsEveryFieldBackToItsFirstValue) {
    // A field added without being dirtied above shows here first.
    EXPECT_EQ(game::classWideFieldCount(), 12u);
    dirtyEveryField();
    EXPECT_FALSE(game::mainmenu::BgSound);
    EXPECT_EQ(game::QuestManager::skip, 3);
    game::resetClassWideFields();
    EXPECT_TRUE(game::mainmenu::BgSound);
    EXPECT_EQ(game::gameplay::count, 0);
    EXPECT_EQ(game::InappScript::count, 0);
    EXPECT_FALSE(game::ConnectionGuardC::new_check);
    EXPECT_FALSE(game::QuestManager::questmain);
    EXPECT_FALSE(game::QuestManager::Success);
    EXPECT_EQ(game::QuestManager::skip, 0);
    EXPECT_EQ(game::QuestManager::ad, 0);
    EXPECT_FALSE(game::JoystickEvent::walk);
    EXPECT_FALSE(game::JoystickEvent::Run);
    EXPECT_FALSE(game::PlayerInputControllerC::FastRun);
    EXPECT_FALSE(game::PlayerInputControllerC::running);
}

TEST(ClassWideFields, AFieldReadsAndWritesAsItsValue) {
    ClassWide<int>& skip = game::QuestManager::skip;
    skip += 4;
    skip -= 1;
    ++static_cast<int&>(skip);
    EXPECT_EQ(skip, 4);
    EXPECT_EQ(skip.initial(), 0);
    int& plain = skip;
    plain = 9;
    EXPECT_EQ(game::QuestManager::skip, 9);
    game::resetClassWideFields();
    EXPECT_EQ(skip, 0);
}

} // namespace
