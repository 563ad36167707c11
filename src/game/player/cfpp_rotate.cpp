#include "game/player/cfpp_rotate.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/virtual_controls.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr float kStickDeadZone = 0.15f;
}

float CFPPRotate::horizontal() const {
    if (hasInjected_) {
        return std::clamp(injected_, -1.0f, 1.0f);
    }
    const auto* controls = world().services().get<engine::VirtualControls>();
    if (controls && !axisName.empty()) {
        if (const float v = controls->axis(axisName); v != 0.0f) {
            return std::clamp(v, -1.0f, 1.0f);
        }
    }
    const auto* input = world().services().get<engine::Input>();
    if (!input) {
        return 0.0f;
    }
    const float stick = input->gamepadAxis(engine::GamepadAxis::RightX);
    if (std::abs(stick) > kStickDeadZone) {
        return std::clamp(stick, -1.0f, 1.0f);
    }
    if (input->getMouseButton(1) && mousePixels > 0.0f) {
        return std::clamp(input->mouseDelta().x / mousePixels, -1.0f, 1.0f);
    }
    return 0.0f;
}

void CFPPRotate::update() {
    const float turn = -(horizontal() * rotateSpeed * world().time().deltaTime);
    hasInjected_ = false;
    if (turn != 0.0f) {
        transform().rotate({0.0f, turn, 0.0f}, engine::Space::Self);
    }
}

PROWL_COMPONENT(CFPPRotate) {
    t.field("rotateSpeed", &CFPPRotate::rotateSpeed)
        .field("axisName", &CFPPRotate::axisName)
        .field("mousePixels", &CFPPRotate::mousePixels);
}

} // namespace game
