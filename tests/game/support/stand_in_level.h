#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/state/level_events.h"

#include <string>

namespace game_test {

// A level driver that only answers: the quest in force, the selected animal, and how often the
// sleep level was won.
struct StandInLevel : game::LevelEvents {
    engine::Handle<engine::GameObject> player;
    int quest = 3;
    int sleepWins = 0;

    void targetKilled(const std::string&) override {}
    void GameOver() override {}
    int getQuestID() const override { return quest; }
    bool freeMode() const override { return false; }
    engine::GameObject& activePlayer() const override { return *player.get(); }
    void consumed(const std::string&) override {}
    void setCounter(int) override {}
    void hideGUI() override {}
    void showGUI() override {}
    void enableChild1() override {}
    void enableChild2() override {}
    void SleepLevelSuccess() override { ++sleepWins; }
    void mealOnTrail(engine::GameObject&) override {}
    void triggerPointTouched() override {}
};

} // namespace game_test
