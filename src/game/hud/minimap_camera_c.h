#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

// A plain minimap camera follower: high above the target and a little behind, turning with it.
class MinimapCameraC : public engine::Component {
public:
    engine::Handle<engine::GameObject> target;
    float damping = 5.0f;

    void lateUpdate() override;
};

// Switches the minimap camera object on and off with the "m" key. The attack controller finds the
// camera's follower through this (on the object tagged "Minimap").
class MinimapOnOffC : public engine::Component {
public:
    engine::Handle<engine::GameObject> minimapCam;

    void update() override;
    void OnOffCamera();
};

} // namespace game
