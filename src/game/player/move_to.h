#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

// A scripted walker of the family scenes: walks to its goal by navigation, and is put there at
// once when it finds itself far from it.
class MoveTo : public engine::Component {
public:
    engine::Handle<engine::GameObject> goal;
    engine::Handle<engine::NavMeshAgent> agent;

    // At this distance from its destination or more the walker is placed at the goal.
    static constexpr float kPlaceDistance = 30.0f;

    void start() override;
    void update() override;

private:
    void setWalking(bool walking);
};

} // namespace game
