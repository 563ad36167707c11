/*
 * Calls beginFrame once per frame, either at its start, followed by the feed, or at its end with
 * the step saved by gatherInput.
 */
#include "engine/input/input_frame.h"

#include "engine/input/input.h"

namespace engine {

bool InputFrame::gatherInput(World& /*world*/, float dt) {
    lastDt_ = dt;
    if (timing_ == Timing::FrameStart) {
        input_.beginFrame(dt);
        if (feed_) {
            feed_(input_);
        }
    }
    return true;
}

void InputFrame::endFrame(World& /*world*/) {
    if (timing_ == Timing::BetweenFrames) {
        input_.beginFrame(lastDt_);
    }
}

} // namespace engine
