#pragma once

#include "engine/navigation/nav_build_input.h"

#include <cmath>

namespace navtest {

using engine::NavMeshBuildInput;
using engine::Vec3;

inline void addQuad(NavMeshBuildInput& in, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    in.addTriangles({a, b, c, d}, {0, 1, 2, 0, 2, 3});
}

// Flat square of ground at height y.
inline void addGround(NavMeshBuildInput& in, float x0, float z0, float x1, float z1,
                      float y = 0.0f) {
    addQuad(in, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1});
}

// 40 x 40 ground with a 30 m wall across the middle at z = 0; ways round at both ends.
inline NavMeshBuildInput wallScene() {
    NavMeshBuildInput in;
    addGround(in, -20, -20, 20, 20);
    in.addBox(Vec3(0, 1.5f, 0), Vec3(15, 1.5f, 0.5f));
    return in;
}

// Ground, then a 4 m wide ramp rising 3 m over 10 m (about 17 degrees) to a platform.
inline NavMeshBuildInput rampScene() {
    NavMeshBuildInput in;
    addGround(in, -10, -10, 10, 10);
    addQuad(in, {-2, 0, 10}, {2, 0, 10}, {2, 3, 20}, {-2, 3, 20});
    in.addBox(Vec3(0, 1.5f, 25), Vec3(5, 1.5f, 5));
    return in;
}

// Ground with a separate patch 5 m east of it.
inline NavMeshBuildInput islandScene() {
    NavMeshBuildInput in;
    addGround(in, -10, -10, 10, 10);
    addGround(in, 15, -5, 25, 5);
    return in;
}

inline float rolling(float x, float z) {
    return 2.0f * std::sin(x * 0.1f) * std::cos(z * 0.13f);
}

// Rolling terrain of `size` metres a side sampled every metre.
inline engine::NavHeightGrid rollingTerrain(int size) {
    engine::NavHeightGrid g;
    g.width = g.depth = size + 1;
    g.cellSize = 1.0f;
    g.heights.resize(static_cast<std::size_t>(g.width) * g.depth);
    for (int z = 0; z < g.depth; ++z)
        for (int x = 0; x < g.width; ++x)
            g.heights[static_cast<std::size_t>(z) * g.width + x] =
                rolling(static_cast<float>(x), static_cast<float>(z));
    return g;
}

} // namespace navtest
