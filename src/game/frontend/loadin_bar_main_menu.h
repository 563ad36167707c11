#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Canvas;
class Image;
class Slider;
class Text;
} // namespace engine

namespace game {

class TimedRewardC;

// The main menu scene's timed bar: fills a step every `loading_delay` frames, then reveals the
// menu, the daily-reward display and the timed-reward button. Starts when the consent screen
// enables it.
class loadinBarMainMenu : public engine::Component {
public:
    engine::Handle<engine::Text> version;
    engine::Handle<engine::Canvas> mainmenuCanvas;
    engine::Handle<engine::Canvas> loadingCanvas;
    engine::Handle<engine::Slider> loadingSlider;
    engine::Handle<engine::Image> loadingImg;
    int loading_delay = 1;
    engine::Handle<engine::GameObject> DailyReward;
    engine::Handle<TimedRewardC> TimeRewardbtn;
    bool isStartLoading = false;

    void onEnable() override;
    void update() override;

private:
    bool begun_ = false;
    void reveal();
};

} // namespace game
