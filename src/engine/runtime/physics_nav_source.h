#pragma once

#include "engine/navigation/nav_geometry_source.h"

#include <cstdint>

namespace engine {

class PhysicsWorld;

// The navigation mesh's view of the physics world: every enabled static solid collider (terrain,
// meshes, boxes, rocks and trees) becomes walkable or blocking geometry. Triggers, movers and
// moving bodies are left out.
class PhysicsNavSource : public NavGeometrySource {
public:
    explicit PhysicsNavSource(const PhysicsWorld& physics) : physics_(physics) {}

    void collectNavGeometry(NavMeshBuildInput& out) const override;
    std::uint64_t navGeometryRevision() const override;

private:
    const PhysicsWorld& physics_;
};

} // namespace engine
