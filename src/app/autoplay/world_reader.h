#pragma once

#include "engine/core/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class BoxCollider;
class GameObject;
class World;
} // namespace engine

namespace autoplay {

// An animal in view: what kind it is (its name as a player would call it) and where.
struct SeenAnimal {
    std::string kind;
    engine::Vec3 position{0.0f};
    engine::GameObject* object = nullptr; // good for this frame only
};

// The world as the player sees it this frame: the cat, the animals that are alive, and the
// places the interface points at. Only shown objects are seen.
class WorldReader {
public:
    explicit WorldReader(const engine::World& world);

    // The cat the player steers, or nullptr while there is none in the world.
    engine::GameObject* player() const { return player_; }
    engine::Vec3 playerPosition() const;
    engine::Vec3 playerForward() const;
    const std::vector<SeenAnimal>& animals() const { return animals_; }
    // The nearest living animal whose kind matches (folded names), or nullptr. Animals out in
    // deadly water are not chased.
    const SeenAnimal* nearest(std::string_view foldedKind) const;
    // Whether a point lies over water that drowns the cat (seen from above).
    bool inDeadlyWater(const engine::Vec3& point) const;
    const SeenAnimal* nearestAny() const;
    // Where the shown companions (the family, a summoned animal) are.
    std::vector<engine::Vec3> companions() const { return placesTagged("Ally"); }
    // Shown objects with this tag ("Destination", "Food", "Trigger"), nearest first.
    std::vector<engine::Vec3> placesTagged(std::string_view tag) const;
    // A shown object by name: the den and other landmarks.
    const engine::GameObject* landmark(std::string_view name) const;

private:
    const engine::World& world_;
    engine::GameObject* player_ = nullptr;
    std::vector<SeenAnimal> animals_;
    std::vector<const engine::BoxCollider*> water_;
};

} // namespace autoplay
