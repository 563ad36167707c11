#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/template_ref.h"

#include <string>

namespace game {

// Makes a damage volume fly straight on for a while; it bursts on walls.
class BulletShotC : public engine::Component {
public:
    float Speed = 20.0f;
    engine::Vec3 relativeDirection{0.0f, 0.0f, 1.0f};
    float duration = 1.0f;
    std::string shooterTag = "Player";
    engine::TemplateRef hitEffect;

    void awake() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    // What touching an object does: a "Wall" ends the flight.
    void contact(engine::GameObject& other);
};

} // namespace game
