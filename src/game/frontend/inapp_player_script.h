#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"

#include <string>
#include <vector>

namespace engine {
class Animation;
}

namespace game {

// The showcase cat's idle on the selection screen: its first clip, then its second, then a
// pause of three steps, round again.
class InappPlayerScript : public engine::Component {
public:
    std::vector<std::string> clip;
    int count = 0;
    engine::Handle<engine::Animation> anim;

    void lateUpdate() override;

private:
    engine::Task advanceAfter(float seconds);
    bool waiting_ = false;
};

} // namespace game
