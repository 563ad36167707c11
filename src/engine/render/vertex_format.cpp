/*
 * Converts MeshData's float attributes into the compact PackedVertex layout. packVertices walks
 * the mesh and sends normals through packNormal and colour channels through packUnorm8;
 * unpackNormal reverses the normal packing, up to rounding.
 */
#include "engine/render/vertex_format.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::uint32_t packSnorm10(float v) {
    // NaN is replaced first because clamp would let it through and lround has no defined result
    // for it.
    v = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
    const auto i = static_cast<std::int32_t>(std::lround(v * 511.0f));
    // The mask keeps the low ten bits of the two's complement value: -1 gives -511, stored as
    // 0x201.
    return static_cast<std::uint32_t>(i) & 0x3FFu;
}

float unpackSnorm10(std::uint32_t bits) {
    // Sign-extend the 10-bit field.
    const std::int32_t i = static_cast<std::int32_t>(bits << 22) >> 22;
    // The field can hold -512, which would come out just below -1 without the max.
    return std::max(static_cast<float>(i) / 511.0f, -1.0f);
}

} // namespace

std::uint32_t packNormal(const Vec3& n) {
    return packSnorm10(n.x) | packSnorm10(n.y) << 10 | packSnorm10(n.z) << 20;
}

Vec3 unpackNormal(std::uint32_t packed) {
    return {unpackSnorm10(packed & 0x3FFu), unpackSnorm10(packed >> 10 & 0x3FFu),
            unpackSnorm10(packed >> 20 & 0x3FFu)};
}

std::uint8_t packUnorm8(float v) {
    v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

// Normals, colours and uvs must be at least as long as vertexCount(), since the indexing is
// unchecked.
std::vector<PackedVertex> packVertices(const MeshData& mesh) {
    std::vector<PackedVertex> out(mesh.vertexCount());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Vec3& p = mesh.positions[i];
        const Vec4& c = mesh.colours[i];
        const Vec2& t = mesh.uvs[i];
        out[i] = PackedVertex{{p.x, p.y, p.z},
                              packNormal(mesh.normals[i]),
                              {packUnorm8(c.r), packUnorm8(c.g), packUnorm8(c.b), packUnorm8(c.a)},
                              {t.x, t.y}};
    }
    return out;
}

} // namespace engine
