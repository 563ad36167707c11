#pragma once

#include "engine/render/generate/mesh_data.h"

#include <cstdint>
#include <vector>

namespace engine {

// One vertex as the GPU keeps it: 28 bytes instead of MeshData's 48. Position and uv stay full
// floats (terrain uvs run into the tens); the normal is three signed 10-bit values
// (GL_INT_2_10_10_10_REV) and the colour four unsigned bytes, both read back normalized, so the
// shaders see the same vec3/vec4 as before. Every format here is core in OpenGL ES 3.0 too.
struct PackedVertex {
    float position[3];
    std::uint32_t normal;
    std::uint8_t colour[4];
    float uv[2];
};
static_assert(sizeof(PackedVertex) == 28);

// x, y, z of a unit vector in -1..1 as signed 10-bit fields from the low bits up; w is 0.
std::uint32_t packNormal(const Vec3& n);
Vec3 unpackNormal(std::uint32_t packed);
// 0..1 per channel to 0..255, rounded; values outside are clamped.
std::uint8_t packUnorm8(float v);

std::vector<PackedVertex> packVertices(const MeshData& mesh);

} // namespace engine
