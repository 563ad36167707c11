#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

// The health of the enemy the player struck last, shown for `duration` seconds after each hit.
// The bar shows the health read on the frame before, so it trails the enemy by one frame.
class ShowEnemyHealthC : public engine::Component {
public:
    engine::Handle<engine::GameObject> healthCanvas;
    engine::Handle<engine::Image> barFiller;
    // Optional: the struck enemy's name beside the bar.
    engine::Handle<engine::Text> nameText;
    std::string enemyName;
    float duration = 7.0f;
    bool show = false;
    int maxHp = 0;
    int hp = 0;
    float wait = 0.0f;
    engine::Handle<engine::GameObject> target;

    void start() override;
    void update() override;

    // A player's hit landed on `mon`, whose maximum health is `mhealth`.
    void GetHP(int mhealth, engine::GameObject& mon, const std::string& monName);

private:
    void showPanel(bool shown);
};

} // namespace game
