#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
}

namespace game {

// A minimap icon that follows one animal across the ground, keeping its own height. Once the
// animal is gone the mark stays where it was, out of sight.
class MinimapMark : public engine::Component {
public:
    engine::Handle<engine::GameObject> target;
    // Held at the map's edge when the target is farther than the map shows (a goal far away).
    bool keepInView = false;

    void update() override;

private:
    void showIcon(bool shown);
    engine::Vec3 withinMap(engine::Vec3 p);

    engine::Handle<engine::Camera> map_;

    bool checked_ = false;
    bool iconShown_ = true;
};

// A minimap icon kept readable at every zoom: scaled with the map camera's size.
class MinimapElement : public engine::Component {
public:
    engine::Handle<engine::Camera> minimapCamera;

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
