#pragma once

#include "engine/core/system.h"

#include <functional>

namespace engine {

class Input;

// Begins each frame's input: clears the last frame's presses and steps the axes. The runtime
// and every test world step input through this.
class InputFrame final : public System {
public:
    enum class Timing {
        // With the frame, before the window's events and any feed (the runtime).
        FrameStart,
        // Once the previous frame has ended, so what a test presses between two frames counts
        // in the next one; the first frame's input is begun by whoever set the world up.
        BetweenFrames,
    };
    using Feed = std::function<void(Input&)>;

    explicit InputFrame(Input& input, Timing timing = Timing::FrameStart)
        : input_(input), timing_(timing) {}
    InputFrame(const InputFrame&) = delete;
    InputFrame& operator=(const InputFrame&) = delete;

    // Input written right after the frame's begins, for frames begun at their start.
    void setFeed(Feed feed) { feed_ = std::move(feed); }

    SystemPlace place() const override { return SystemPlace::Input; }
    bool gatherInput(World& world, float dt) override;
    void endFrame(World& world) override;

private:
    Input& input_;
    Timing timing_;
    Feed feed_;
    float lastDt_ = 0.0f;
};

} // namespace engine
