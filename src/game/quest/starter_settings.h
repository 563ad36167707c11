#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/template_ref.h"

#include <vector>

namespace game {

// Quest 1's food: the first time it is switched on, one mushroom at each of seven food points.
class StarterSettings : public engine::Component {
public:
    std::vector<engine::TemplateRef> Mushrooms;
    engine::Handle<engine::GameObject> FoodPoints;

    void onEnable() override;

private:
    bool spawned_ = false;
};

} // namespace game
