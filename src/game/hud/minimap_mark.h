#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

// A minimap icon that follows one animal across the ground, keeping its own height.
class MinimapMark : public engine::Component {
public:
    engine::Handle<engine::GameObject> target;

    void start() override;
    void update() override;
};

// An animal's icon item of the minimap package; removed when the animal dies or is eaten.
class MinimapItem : public engine::Component {
public:
    engine::Handle<engine::GameObject> icon;

    // Takes the item (and its icon) off the minimap at once.
    void remove();
};

} // namespace game
