#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace game {

// Shows one of the tips, a different one each time the screen opens.
class LoadingTip : public engine::Component {
public:
    engine::Handle<engine::Text> label;
    std::vector<std::string> tips;

    void awake() override;
};

} // namespace game
