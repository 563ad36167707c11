#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"
#include "engine/core/template_ref.h"

#include <vector>

namespace game {

// Quest 8's meat trail: each piece taken places the next one and points the arrow at it.
class CollectionQuest : public engine::Component {
public:
    engine::TemplateRef Meat;
    std::vector<engine::Handle<engine::GameObject>> positions;
    int counter = 0;

    void gotOne(engine::GameObject* meat);
    void StartQuest();

private:
    engine::Task startTrail();
    void place();
};

} // namespace game
