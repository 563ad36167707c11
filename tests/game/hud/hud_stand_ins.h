/*
 * Turns the HUD's outgoing calls into lists of short strings, so that one comparison in a test
 * checks which calls came, how often and in what order. Getters answer from public fields that the
 * test fills in and leave no entry. The level and the controls are components to be added to an
 * object, while analytics and adverts are plain objects a test provides as services.
 */
#pragma once

// What the HUD sees of the level's driver and of the player's controls, as stand-ins that only
// note what they are asked: the HUD works without the quest and player modules behind it.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/services/advertising.h"
#include "engine/services/analytics.h"
#include "engine/ui/widgets.h"
#include "game/hud/level_panels.h"
#include "game/hud/player_controls.h"

#include <string>
#include <vector>

namespace hud_test {

using Calls = std::vector<std::string>;

struct StandInLevel : engine::Component, game::LevelPanels {
    Calls asked;
    int quest = 0;
    bool paused = false;
    engine::Handle<engine::Image> panel;
    engine::Handle<engine::GameObject> first;
    engine::Handle<engine::GameObject> player;

    void hideGUI() override { asked.push_back("hideGUI"); }
    void showGUI() override { asked.push_back("showGUI"); }
    void ButtonClickSound() override { asked.push_back("click"); }
    void startNext() override { asked.push_back("startNext"); }
    void adshow() override { asked.push_back("adshow"); }
    int getQuestID() const override { return quest; }
    void setQuestID(int q) override {
        quest = q;
        asked.push_back("setQuestID " + std::to_string(q));
    }
    std::string questDescription() const override { return "Hunt three ibex"; }
    // Kept as a flag and not as an entry, so the lists that tests compare never contain it.
    void setPause(bool p) override { paused = p; }
    void awaitQuestStart() override { asked.push_back("awaitQuestStart"); }
    // Dereferences the handle, so player must be set first; the pointer form below passes on what
    // get() gives and lets the caller test it.
    engine::GameObject& activePlayer() const override { return *player; }
    engine::GameObject* activePlayerIfAlive() const override { return player.get(); }
    const engine::Handle<engine::Image>& objectivesPanel() const override { return panel; }
    const engine::Handle<engine::GameObject>& firstQuestObject() const override { return first; }
};

struct StandInControls : engine::Component, game::PlayerControls {
    // Starts true so that a call to stopEating leaves a visible change.
    bool eating = true;
    bool food = false;
    bool tutorial = true;
    int step = 0;
    void foodInReach() override { food = true; }
    void stopEating() override { eating = false; }
    bool inTutorial() const override { return tutorial; }
    // Returned by reference, so the HUD can move the tutorial on by writing to step directly.
    int& tutorialStep() override { return step; }
};

struct RecordingAnalytics : engine::Analytics {
    Calls events;
    void customEvent(std::string_view name, const Parameters& p) override {
        // Makes one entry for each parameter, as "name key=value", so an event without parameters
        // leaves no trace. logEvent writes the same form.
        for (const auto& [key, value] : p) {
            events.push_back(std::string(name) + " " + key + "=" + std::to_string(value));
        }
    }
    void logEvent(std::string_view name, std::string_view parameter, int value) override {
        events.push_back(std::string(name) + " " + std::string(parameter) + "=" +
                         std::to_string(value));
    }
};

struct RecordingAds : engine::Advertising {
    Calls asked;
    void showBanner() override { asked.push_back("banner"); }
    void hideBanner() override { asked.push_back("no banner"); }
    void showInterstitial() override { asked.push_back("interstitial"); }
    void showRewardedVideo() override { asked.push_back("video"); }
};

} // namespace hud_test
