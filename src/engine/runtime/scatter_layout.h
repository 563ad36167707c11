#pragma once

#include "engine/physics/shaped_colliders.h"
#include "engine/runtime/prop_scatter.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class ContentCache;
class Terrain;

// Everything a PropScatter's placement yields: where the copies stand, their drawing matrices
// by mesh, and the collider parts by cell. Placing thousands of tries over the terrain is most
// of a level's activation, and a quest change reloads the same level: the layout is kept in
// the ContentCache under a key of every field and input it depends on.
struct ScatterLayout {
    struct Cell {
        Vec3 centre{0.0f};
        std::vector<ColliderPart> parts;
    };
    std::vector<ScatterInstance> instances;
    std::vector<std::vector<Mat4>> byVariant; // in the scatter object's space
    std::vector<Cell> cells;                  // empty without colliders
    std::size_t bytes() const;
};

// The key of a layout: the placement fields, the area scattered over, the terrain's own build
// key and placement (none without one), and the scatter object's placement.
std::string scatterLayoutKey(const PropScatter& fields, const Vec4& area, const Terrain* terrain,
                             const Mat4& localToWorld);

// The layout for these fields over `ground`, `localToWorld` being the scatter object's.
std::shared_ptr<const ScatterLayout> makeScatterLayout(const PropScatter& fields, const Vec4& area,
                                                       ScatterGround& ground,
                                                       const Mat4& localToWorld);

} // namespace engine
