/*
 * Supplies the fixed time step and the builders for boxes, flat ground and height grids that the
 * physics tests share. ground goes through box, which creates a static, solid body on layer 0
 * unless told otherwise.
 */
#pragma once

#include "engine/physics/physics_world.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

namespace physics_test {

inline constexpr float kDt = 1.0f / 60.0f;

inline engine::BodyId box(engine::PhysicsWorld& w, engine::Vec3 pos, engine::Vec3 half,
                          engine::BodyType type = engine::BodyType::Static, bool trigger = false,
                          int layer = 0, engine::Quat rot = engine::Quat(1, 0, 0, 0)) {
    engine::BodyDesc d;
    d.shape = engine::ShapeDesc::box(half);
    d.type = type;
    d.trigger = trigger;
    d.layer = layer;
    d.position = pos;
    d.rotation = rot;
    return w.createBody(d);
}

inline engine::BodyId ground(engine::PhysicsWorld& w, float top = 0.0f) {
    // Centred half a metre below top with a half height of 0.5, so the upper face lies exactly at
    // top.
    return box(w, {0, top - 0.5f, 0}, {50, 0.5f, 50});
}

inline std::shared_ptr<engine::HeightGrid> grid(int width, int depth, float cell,
                                                const std::function<float(float, float)>& h) {
    auto g = std::make_shared<engine::HeightGrid>();
    g->width = width;
    g->depth = depth;
    g->cellSize = cell;
    for (int z = 0; z < depth; ++z) {
        for (int x = 0; x < width; ++x) {
            // X runs fastest: sample (x, z) is stored at z * width + x. The callback gets
            // distances from the grid's corner, not indices.
            g->heights.push_back(h(static_cast<float>(x) * cell, static_cast<float>(z) * cell));
        }
    }
    return g;
}

} // namespace physics_test
