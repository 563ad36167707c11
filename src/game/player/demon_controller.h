#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/virtual_signal.h"

#include <cstdint>

namespace engine {
class CharacterMover;
}

namespace game {

// Walks and jumps the side-view character "demon" from the on-screen "Left", "Right" and "Up"
// touch buttons.
class DemonController : public engine::Component {
public:
    static constexpr float kWalkSpeed = 0.7f;
    static constexpr float kJumpSpeed = 3.0f;
    static constexpr float kFallPerSecond = 5.0f;

    engine::Handle<engine::GameObject> demon;
    engine::Handle<engine::CharacterMover> controller;
    engine::Vec3 moveDirection{0.0f};

    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Touch notifications: the finger and the object under it (or none).
    void onTouchStart(std::int64_t finger, engine::GameObject* under);
    void onTouchDown(std::int64_t finger, engine::GameObject* under);
    void onTouchUp(std::int64_t finger, engine::GameObject* under);

private:
    void crossFade(const char* clip);
    bool grounded() const;

    engine::Connection touchStart_, touchDown_, touchUp_;
};

} // namespace game
