#include "game/story/vehicle_camera.h"

#include "engine/core/registry.h"

namespace game {

PROWL_COMPONENT(VehicleCamera) {
    t.field("target", &VehicleCamera::target);
}

} // namespace game
