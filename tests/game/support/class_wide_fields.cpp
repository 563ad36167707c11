// The game keeps some flags in class-wide fields that live as long as the process. Every game test
// starts with them at their initial values, as a fresh run of the game would, whatever the test
// before it left behind.
#include "game/support/class_wide_fields.h"

#include "game/frontend/connection_guard.h"
#include "game/frontend/gameplay.h"
#include "game/frontend/inapp_script.h"
#include "game/frontend/mainmenu.h"
#include "game/player/joystick_event.h"
#include "game/player/player_input_controller_c.h"
#include "game/quest/quest_manager.h"

#include <gtest/gtest.h>

void resetClassWideFields() {
    game::mainmenu::BgSound = true;
    game::gameplay::count = 0;
    game::InappScript::count = 0;
    game::ConnectionGuardC::new_check = false;
    game::QuestManager::questmain = false;
    game::QuestManager::Success = false;
    game::QuestManager::skip = 0;
    game::QuestManager::ad = 0;
    game::JoystickEvent::walk = false;
    game::JoystickEvent::Run = false;
    game::PlayerInputControllerC::FastRun = false;
    game::PlayerInputControllerC::running = false;
}

namespace {

class FreshClassWideFields : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { resetClassWideFields(); }
};

[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshClassWideFields);
    return true;
}();

} // namespace
