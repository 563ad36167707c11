#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

// Small decorative motions for pick-ups, icons and spinners. Every amount is scaled by the frame
// time, so they all stand still while the game is paused.
namespace game {

// Turns 100 degrees a second about the world vertical, keeping the tilt it was placed with.
class Rotate : public engine::Component {
public:
    engine::Vec3 angle{0.0f};

    void awake() override;
    void update() override;
};

// Spins about its own axes, in degrees a second.
class RotateObjectC : public engine::Component {
public:
    float rotateX = 0.0f;
    float rotateY = 5.0f;
    float rotateZ = 0.0f;

    void update() override;
};

// Moves along its own axes, reversing every `duration` seconds: a bob.
class UpDownObjectC : public engine::Component {
public:
    float moveX = 0.0f;
    float moveY = 5.0f;
    float moveZ = 0.0f;
    float duration = 1.0f;
    float wait = 0.0f;

    void update() override;
};

// Keeps its forward axis on a target.
class lookAt : public engine::Component {
public:
    engine::Handle<engine::GameObject> enemy;

    void update() override;

private:
    bool warned_ = false;
};

// Rolls an image at a steady rate from an upright start (an authored tilt is dropped).
class ImageRotator : public engine::Component {
public:
    float MoveDirectionSpeed = 0.0f;
    engine::Vec3 rotationEuler{0.0f};

    void update() override;
};

} // namespace game
