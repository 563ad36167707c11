#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <string>

namespace game {

// The player animal's clip names and playback speeds, applied to its model at level start. The
// player animal always plays legacy clips by name on that model.
class PlayerAnimationC : public engine::Component {
public:
    static constexpr int kHurtLayer = 5;

    float runMaxAnimationSpeed = 1.0f;
    float backMaxAnimationSpeed = 1.0f;
    float sprintAnimationSpeed = 1.5f;
    std::string idle, walk, run, right, left, back, jump, hurt;
    bool allowAnims = true;

    void start() override;
    void update() override;

    // The model the clips play on, chosen at level start.
    engine::GameObject* model() const { return model_.get(); }
    // The clip that follows a jump: run, walk or idle as the joystick last chose.
    const std::string& landingClip() const;

private:
    engine::Handle<engine::GameObject> model_;
    bool sprinting_ = false;
};

// Cross-fades a clip on a model's legacy clips; a model without them is logged once.
void crossFadeOn(engine::GameObject& model, const std::string& clip, float fadeLength = 0.3f);

} // namespace game
