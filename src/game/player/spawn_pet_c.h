#pragma once

#include "engine/core/component.h"
#include "engine/core/template_ref.h"

namespace game {

// On a skill's damage volume: summons a companion for whoever cast the skill, replacing the one
// summoned before.
class SpawnPetC : public engine::Component {
public:
    engine::TemplateRef petTemplate;
    // Metres above the volume at which the companion appears.
    float additionY = 0.3f;

    void start() override;
};

} // namespace game
