#include "combat_world.h"

namespace combat_test {
PROWL_COMPONENT(SpawnClock) {}
} // namespace combat_test
