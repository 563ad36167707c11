#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

// The follow camera behind the active player animal; its object also carries the music source.
class VehicleCamera : public engine::Component {
public:
    engine::Handle<engine::GameObject> target;
};

} // namespace game
