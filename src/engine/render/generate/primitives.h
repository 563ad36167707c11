#pragma once

#include "engine/render/generate/mesh_data.h"

namespace engine {

// Low-poly primitives. Every one is centred on the origin with its axis along +Y (the cone's apex
// at +Y), in metres. Box and icosphere are flat-shaded; the round ones are smooth, and
// computeNormals(Shading::Flat) gives them facets. Segment counts are clamped to sane minimums.

MeshData makeBox(const Vec3& size, const Vec4& colour = Vec4{1.0f});
MeshData makeUvSphere(float radius, int segments = 12, int rings = 8,
                      const Vec4& colour = Vec4{1.0f});
// subdivisions 0 is the 20-face icosahedron; each step multiplies the faces by four (max 5).
MeshData makeIcoSphere(float radius, int subdivisions = 1, const Vec4& colour = Vec4{1.0f});
// height is the full length, caps included; it is raised to 2 * radius when shorter.
MeshData makeCapsule(float radius, float height, int segments = 12, int capRings = 3,
                     const Vec4& colour = Vec4{1.0f});
// A closed frustum; radiusTop 0 gives a cone (use makeCone for a pointed tip with one apex).
MeshData makeCylinder(float radiusBottom, float radiusTop, float height, int segments = 10,
                      const Vec4& colour = Vec4{1.0f});
MeshData makeCone(float radius, float height, int segments = 10, const Vec4& colour = Vec4{1.0f});
// A flat grid on y = 0 facing +Y, divided into divX * divZ quads.
MeshData makePlane(float sizeX, float sizeZ, int divX = 1, int divZ = 1,
                   const Vec4& colour = Vec4{1.0f});

// Adds triangle a-b-c, swapping two corners if needed so that it faces along `outward`.
void addTriangleFacing(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                       const Vec3& outward);

} // namespace engine
