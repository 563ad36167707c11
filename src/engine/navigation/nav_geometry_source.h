#pragma once

#include "engine/navigation/nav_build_input.h"

namespace engine {

// Something in the scene that contributes static walkable or blocking geometry (static colliders,
// terrain) to the navigation mesh when it is built.
class NavGeometrySource {
public:
    virtual ~NavGeometrySource() = default;
    // Appends world-space triangles and height grids to `out`.
    virtual void collectNavGeometry(NavMeshBuildInput& out) const = 0;
};

} // namespace engine
