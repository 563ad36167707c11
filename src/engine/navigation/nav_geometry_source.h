#pragma once

#include "engine/navigation/nav_build_input.h"

#include <cstdint>

namespace engine {

// Something in the scene that contributes static walkable or blocking geometry (static colliders,
// terrain) to the navigation mesh when it is built.
class NavGeometrySource {
public:
    virtual ~NavGeometrySource() = default;
    // Appends world-space triangles and height grids to `out`.
    virtual void collectNavGeometry(NavMeshBuildInput& out) const = 0;
    // A number that changes whenever the geometry would come out differently.
    virtual std::uint64_t navGeometryRevision() const { return 0; }
};

} // namespace engine
