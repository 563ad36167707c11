#pragma once

#include "engine/core/math.h"

#include <cstdint>
#include <vector>

namespace engine {

// The one CPU mesh format that generators produce and the renderer uploads.
//
// Four parallel per-vertex arrays of equal length (positions, normals, colours, uvs) and a list of
// triangles as three uint32 indices each. Triangles wind counter-clockwise seen from the front,
// normals are unit length, colours are linear RGBA in 0..1 (multiplied with the texture, if any),
// uvs address textures that tile (sample with repeat). Units are metres, +Y up, +Z forward.
struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    bool valid = false;

    Vec3 size() const { return valid ? max - min : Vec3{0.0f}; }
    Vec3 centre() const { return valid ? (min + max) * 0.5f : Vec3{0.0f}; }
    void include(const Vec3& p);
    void include(const Bounds& other);
};

enum class Shading { Flat, Smooth };

// Which bone a vertex of a rigged mesh follows, and whether it ignores the material's texture
// (plain parts, eyes and claws, among furred ones).
struct VertexBone {
    std::uint16_t bone = 0;
    std::uint16_t plain = 0;

    bool operator==(const VertexBone&) const = default;
};

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec4> colours;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;
    // Empty, or one per vertex for a mesh drawn with bones (an animal's parts in one mesh). Kept
    // by append() and transform(); other edits that rebuild the vertices leave it inconsistent.
    std::vector<VertexBone> bones;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }

    std::uint32_t addVertex(const Vec3& position, const Vec3& normal, const Vec4& colour,
                            const Vec2& uv = Vec2{0.0f});
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Two triangles a-b-c and a-c-d, counter-clockwise.
    void addQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

    // Adds `other` with its positions moved by `transform` (normals by its inverse transpose; a
    // mirroring transform flips the winding so faces stay front-facing).
    void append(const MeshData& other, const Mat4& transform = Mat4{1.0f});
    void transform(const Mat4& m);

    // Flat: every triangle gets its own three vertices and its face normal (the low-poly look).
    // Smooth: vertices keep their sharing and get the area-weighted mean of their faces' normals.
    void computeNormals(Shading shading);
    // Splits shared vertices so that every triangle owns three; normals are left as they were.
    void unweld();

    void setColour(const Vec4& colour);
    // Multiplies every vertex colour by `tint`.
    void tint(const Vec4& tint);

    Bounds bounds() const;
    // Arrays of equal length (bones empty or as long), index count a multiple of three, every
    // index in range.
    bool valid() const;
};

} // namespace engine
