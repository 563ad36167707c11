#include "game/player/ai_friend_c.h"

#include "engine/core/registry.h"

namespace game {

PROWL_COMPONENT(AIfriendC) {
    t.field("master", &AIfriendC::master).field("allowFollowing", &AIfriendC::allowFollowing);
}

} // namespace game
