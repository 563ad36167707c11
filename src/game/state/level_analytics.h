#pragma once

#include <string_view>

namespace engine {
class Component;
}

namespace game {

// Reports a level event for the stored career position ("Quest" + 1): the custom event
// "Story_Mode_Level" with {key: n} and the service event `event` with "Story_Mode_Level" = n.
void reportLevelEvent(const engine::Component& self, std::string_view key, std::string_view event);

} // namespace game
