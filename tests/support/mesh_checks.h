#pragma once

#include "engine/render/generate/mesh_data.h"

#include <gtest/gtest.h>
#include <string>

namespace mesh_checks {

// Unnormalised: its length is twice the triangle's area.
inline engine::Vec3 faceNormal(const engine::MeshData& m, std::size_t t) {
    const engine::Vec3& a = m.positions[m.indices[t]];
    return glm::cross(m.positions[m.indices[t + 1]] - a, m.positions[m.indices[t + 2]] - a);
}

// Consistent, non-empty, unit normals that lean the way the winding says.
inline void expectSoundMesh(const engine::MeshData& m, const std::string& name) {
    ASSERT_TRUE(m.valid()) << name;
    ASSERT_FALSE(m.empty()) << name;
    for (const engine::Vec3& n : m.normals) {
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f) << name;
    }
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const engine::Vec3 f = faceNormal(m, t);
        if (glm::length(f) < 1e-9f) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            ASSERT_GT(glm::dot(m.normals[m.indices[t + k]], f), 0.0f)
                << name << " triangle " << t / 3;
        }
    }
}

} // namespace mesh_checks
