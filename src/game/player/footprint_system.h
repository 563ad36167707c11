#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"
#include "engine/core/template_ref.h"

#include <string>
#include <vector>

namespace game {

// Leaves paw marks behind the active player animal, left and right in turn, at most one per
// `time` seconds.
class FootprintSystem : public engine::Component {
public:
    static constexpr float kStepSeconds = 0.3f;

    engine::TemplateRef footprint;
    std::vector<engine::Handle<engine::GameObject>> players;
    bool allowTrail = true;
    int foot = 0;
    float time = 0.0f;

    // "Walking" or "Running".
    void drawFootprint(std::string state);
    // A pause cut short by hiding the trail does not keep it blocked.
    void onDisable() override { allowTrail = true; }

private:
    engine::Task block();
};

} // namespace game
