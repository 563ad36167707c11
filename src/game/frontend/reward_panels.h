#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <vector>

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

namespace game {

// The reward-timer package's daily-reward panel: the week's growing amounts, today's tile
// lit, and a claim button while today's reward waits.
class DailyRewardPanel : public engine::Component {
public:
    // One tile per day of the streak, with a Text child for its amount.
    std::vector<engine::Handle<engine::Image>> dayTiles;
    engine::Handle<engine::Button> claimButton;
    engine::Handle<engine::Text> status;

    void update() override;
    void Claim();
};

// The reward-timer package's timed-reward object. Its first child is its UI layer; that
// layer's third child is the button display (the countdown on it), its first child the panel
// that pays the reward.
class TimedRewardC : public engine::Component {
public:
    engine::Handle<engine::Text> countdown;
    engine::Handle<engine::Button> claimButton;
    engine::Handle<engine::Text> panelText;

    void update() override;
    void setLayer(bool on);
    // Shows the button display (after the menu's bar has filled).
    void showButton();
    void OpenPanel();
    void ClosePanel();
    void Claim();

private:
    engine::GameObject* layer();
};

} // namespace game
