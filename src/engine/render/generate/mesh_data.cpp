/*
 * Builds and edits triangle meshes held as parallel vertex arrays plus an index list. addVertex()
 * returns the index that addTriangle() and addQuad() take; append() merges another mesh by
 * shifting its indices past the vertices already present. transform() and unweld() build a fresh
 * mesh and move it over this one, so indices held by a caller may stop matching after unweld().
 */
#include "engine/render/generate/mesh_data.h"

#include <cmath>

namespace engine {

// The first point sets both corners; otherwise the default zeros would stretch the box to the
// origin.
void Bounds::include(const Vec3& p) {
    if (!valid) {
        min = max = p;
        valid = true;
        return;
    }
    min = glm::min(min, p);
    max = glm::max(max, p);
}

// Two opposite corners are enough for an axis-aligned box, and an empty box adds nothing.
void Bounds::include(const Bounds& other) {
    if (other.valid) {
        include(other.min);
        include(other.max);
    }
}

// Grows the four arrays together to keep them parallel. `bones` is not touched, so a caller that
// uses it must extend it as well.
std::uint32_t MeshData::addVertex(const Vec3& position, const Vec3& normal, const Vec4& colour,
                                  const Vec2& uv) {
    positions.push_back(position);
    normals.push_back(normal);
    colours.push_back(colour);
    uvs.push_back(uv);
    return static_cast<std::uint32_t>(positions.size() - 1);
}

void MeshData::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

// The quad is split along a-c, so the corners must be given in order around its edge.
void MeshData::addQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

// `other` must be a different mesh, since its arrays are read while these grow, and the matrix
// must be invertible for the normals.
void MeshData::append(const MeshData& other, const Mat4& m) {
    const auto base = static_cast<std::uint32_t>(positions.size());
    // Keeps normals perpendicular under uneven scale: stretching X by 2 turns the normal (1, 1, 0)
    // into (0.5, 1, 0), before it is made unit length.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    positions.reserve(positions.size() + other.positions.size());
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        const Vec3 p = Vec3(m * Vec4(other.positions[i], 1.0f));
        Vec3 n =
            i < other.normals.size() ? normalMatrix * other.normals[i] : Vec3{0.0f, 1.0f, 0.0f};
        const float len = glm::length(n);
        n = len > 1e-12f ? n / len : Vec3{0.0f, 1.0f, 0.0f};
        addVertex(p, n, i < other.colours.size() ? other.colours[i] : Vec4{1.0f},
                  i < other.uvs.size() ? other.uvs[i] : Vec2{0.0f});
    }
    // The first resize gives older vertices default entries if they had none, the last does so for
    // the new ones. Appending 3 vertices with bones to 4 without leaves 7 entries, the first 4
    // default.
    if (!bones.empty() || !other.bones.empty()) {
        bones.resize(base);
        bones.insert(bones.end(), other.bones.begin(), other.bones.end());
        bones.resize(positions.size());
    }
    indices.reserve(indices.size() + other.indices.size());
    for (std::size_t t = 0; t + 2 < other.indices.size(); t += 3) {
        // Mirroring reverses the turn of a triangle, so the last two corners are swapped: 0, 1, 2
        // becomes 0, 2, 1.
        if (mirrored) {
            addTriangle(base + other.indices[t], base + other.indices[t + 2],
                        base + other.indices[t + 1]);
        } else {
            addTriangle(base + other.indices[t], base + other.indices[t + 1],
                        base + other.indices[t + 2]);
        }
    }
}

void MeshData::transform(const Mat4& m) {
    MeshData moved;
    moved.append(*this, m);
    *this = std::move(moved);
}

// Needs in-range indices and full-length attribute arrays, as they are read without checks.
// Vertices that no triangle uses disappear.
void MeshData::unweld() {
    MeshData split;
    split.positions.reserve(indices.size());
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t i = indices[t + k];
            split.addVertex(positions[i], normals[i], colours[i], uvs[i]);
        }
        // Three vertices were added per triangle in order, so the triangle at index t owns
        // vertices t to t + 2.
        const auto base = static_cast<std::uint32_t>(t);
        split.addTriangle(base, base + 1, base + 2);
    }
    *this = std::move(split);
}

void MeshData::computeNormals(Shading shading) {
    // After the split a vertex belongs to one triangle, so the sum below holds a single face
    // normal and the same loop serves both modes.
    if (shading == Shading::Flat) {
        unweld();
    }
    std::vector<Vec3> sum(positions.size(), Vec3{0.0f});
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vec3& a = positions[indices[t]];
        const Vec3& b = positions[indices[t + 1]];
        const Vec3& c = positions[indices[t + 2]];
        // Unnormalised cross product: its length is twice the area, which weights the mean.
        const Vec3 n = glm::cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) {
            sum[indices[t + k]] += n;
        }
    }
    normals.resize(positions.size());
    for (std::size_t i = 0; i < sum.size(); ++i) {
        const float len = glm::length(sum[i]);
        // A vertex of degenerate triangles only keeps any normal it had, or points up.
        if (len > 1e-12f) {
            normals[i] = sum[i] / len;
        } else if (glm::length(normals[i]) < 0.5f) {
            normals[i] = Vec3{0.0f, 1.0f, 0.0f};
        }
    }
}

void MeshData::setColour(const Vec4& colour) {
    for (auto& c : colours) {
        c = colour;
    }
}

// Alpha is multiplied as well, and the result is not clamped.
void MeshData::tint(const Vec4& t) {
    for (auto& c : colours) {
        c *= t;
    }
}

// Counts vertices that no triangle uses; a mesh without vertices gives a box that is not valid.
Bounds MeshData::bounds() const {
    Bounds b;
    for (const auto& p : positions) {
        b.include(p);
    }
    return b;
}

// An empty mesh passes. The lengths are compared first, then each index against the vertex count.
bool MeshData::valid() const {
    const std::size_t n = positions.size();
    if (normals.size() != n || colours.size() != n || uvs.size() != n || indices.size() % 3 != 0 ||
        (!bones.empty() && bones.size() != n)) {
        return false;
    }
    for (const auto i : indices) {
        if (i >= n) {
            return false;
        }
    }
    return true;
}

} // namespace engine
