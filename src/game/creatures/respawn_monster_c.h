#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/template_ref.h"

#include <string>

namespace game {

// A one-shot spawner: after a while it brings a fresh animal near a random spawn point, named
// exactly like its template so kills of it still count, and removes itself.
class RespawnMonsterC : public engine::Component {
public:
    engine::TemplateRef enemy;
    std::string pointName = "SpawnPoint";
    float delay = 3.0f;
    float randomPoint = 10.0f;

    void start() override;

private:
    engine::Task Respawn();
};

} // namespace game
