#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/template_ref.h"

namespace game {

// A spawn point: puts the existing player at its named spawn point, or makes a player here.
class SpawnPlayerC : public engine::Component {
public:
    engine::TemplateRef player;
    engine::Handle<engine::GameObject> mainCam;

    void start() override;
};

} // namespace game
