#pragma once

#include "engine/core/component.h"

#include <string>

namespace game {

// Sends the player animal to another map, arriving at a named spawn point.
class TeleporterC : public engine::Component {
public:
    std::string teleportToMap = "Level1";
    std::string spawnPointName = "PlayerSpawn1";

    void ChangeMap();
    void onTriggerEnter(engine::Collider& other) override;
    // Something entered the teleporter's trigger volume.
    void entered(engine::GameObject& other);
};

} // namespace game
