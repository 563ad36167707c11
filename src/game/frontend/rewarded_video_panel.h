#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <functional>

namespace engine {
class Text;
class World;
} // namespace engine

namespace game {

// The desktop's rewarded "video": a full-screen panel of the game's own with a tip, shown for
// `seconds` of real time with its countdown. Watched to the end it reports completion; its
// close button forfeits the reward.
class RewardedVideoPanel : public engine::Component {
public:
    static constexpr float kSeconds = 5.0f;
    float seconds = kSeconds;
    std::function<void()> completed;
    engine::Handle<engine::Text> countdown;

    void update() override;
    void Close();

private:
    float watched_ = 0.0f;
};

// Builds the panel over whatever is on screen; a second request while one shows is ignored.
void showRewardedVideoPanel(engine::World& world, std::function<void()> completed);

} // namespace game
