#pragma once

#include "engine/core/math.h"
#include "engine/core/system.h"

#include <chrono>
#include <string>
#include <vector>

namespace engine {
class Input;
class Runtime;
} // namespace engine

namespace autoplay {

// The automatic player's walk through the front door on a fresh store: consent, the timed bar,
// the menu's free coins, daily and timed gifts, the rating panel, a reset and its fresh start,
// then Play through the loading screen into the level. It only taps what it sees, and fails
// when a step does not show up in time.
class FrontDoorRun : public engine::System {
public:
    engine::SystemPlace place() const override { return engine::SystemPlace::Watchers; }
    // `firstScene` chooses the walk: the menu on a fresh store, or the selection screen onwards.
    FrontDoorRun(engine::Runtime& runtime, const std::string& firstScene);
    ~FrontDoorRun() override;
    FrontDoorRun(const FrontDoorRun&) = delete;
    FrontDoorRun& operator=(const FrontDoorRun&) = delete;

    void feed(engine::Input& input);
    void afterFrame();
    bool finished() const { return finished_; }
    // 0 when the level was reached with every step seen.
    int conclude() const;

    struct Step {
        std::string tap;    // a button's label, or "key:<name>"; empty: only wait for `expect`
        std::string expect; // a text, "scene:<name>" or "store:<key>=<int>" that must follow
    };

private:
    bool seen(const std::string& expect) const;
    void fail(const std::string& why);

    engine::Runtime& runtime_;
    std::vector<Step> steps_;
    std::size_t at_ = 0;
    bool tapped_ = false;
    bool fingerDown_ = false;
    std::string keyDown_;
    engine::Vec2 fingerAt_{0.0f};
    double stepStarted_ = 0.0;
    std::chrono::steady_clock::time_point stepStartedReal_;
    std::vector<std::string> scenes_;
    // From the tap on Play to the level's first frame: the figure the run reports.
    std::chrono::steady_clock::time_point playTapped_;
    bool finished_ = false;
    bool failed_ = false;
};

} // namespace autoplay
