#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Image;
}

namespace game {

// Health below this share of the bar shows as empty: a sliver would read as "still safe".
inline constexpr double kHealthBarFloor = 0.08;

// The health bar's fill for a health value: a full bar is 200 whatever the animal's ceiling.
double healthBarFill(int health);

// The player's HUD bars (health, the quest's time budget, stamina), and the heal that potions
// and meals give.
class NewHealthBarC : public engine::Component {
public:
    engine::Handle<engine::Image> health;
    engine::Handle<engine::Image> power;
    engine::Handle<engine::Image> stamina;
    engine::Handle<engine::GameObject> player;
    float maxHp = 0.0f;
    double healthChange = 0.0;

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

    // Heals the player by amount, up to its maximum health.
    void increaseHealth(int amount);

private:
    void complainOnce(const char* what);

    bool complained_ = false;
};

} // namespace game
