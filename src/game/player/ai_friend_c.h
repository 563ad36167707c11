#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

// A family member or companion that follows its master.
class AIfriendC : public engine::Component {
public:
    // The animal to follow.
    engine::Handle<engine::GameObject> master;
    bool allowFollowing = false;
};

} // namespace game
