/*
 * Builds drawable geometry from a model description and poses it. Each part becomes a mesh in its
 * own pivot frame, with model and head scale already baked into vertices and offsets, so the
 * matrices made later hold only rotations and translations. Those matrices are chained down the
 * hierarchy in one pass, which relies on parents standing before their children, and the merging
 * functions use them to bring the parts into model space.
 */
#include "engine/render/generate/part_meshes.h"

#include "engine/render/generate/primitives.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Turns the shape's own +Y onto the part's chosen axis.
Quat axisRotation(int axis, float sign) {
    const Vec3 target =
        Vec3{axis == 0 ? sign : 0.0f, axis == 1 ? sign : 0.0f, axis == 2 ? sign : 0.0f};
    // Parallel and opposite vectors define no single turning axis, so both directions along Y are
    // answered directly.
    if (axis == 1) {
        return sign > 0.0f ? Quat{1.0f, 0.0f, 0.0f, 0.0f} : angleAxis(180.0f, kRight);
    }
    return glm::rotation(kUp, target);
}

MeshData shapeMesh(const PartDescription& p, PartDetail detail) {
    const bool coarse = detail == PartDetail::Coarse;
    const Quat turn = axisRotation(p.axis, p.axisSign);
    // Sizes across the long axis, as seen from the shape's own x and z.
    const Vec3 across1 = glm::abs(turn * kRight);
    const Vec3 across2 = glm::abs(turn * kForward);
    // The absolute turned axes act as selectors: for a part along z, the shape's x stays on x and
    // its z falls on y, so w is size.x and d is size.y.
    const float w = glm::dot(across1, p.size);
    const float d = glm::dot(across2, p.size);
    const float length = p.size[p.axis];
    MeshData m;
    switch (p.shape) {
    case PartShape::Box:
        return makeBox(p.size, p.colour);
    case PartShape::Sphere:
        m = makeUvSphere(0.5f, coarse ? 6 : 10, coarse ? 4 : 7, p.colour);
        m.transform(glm::scale(Mat4{1.0f}, p.size));
        return m;
    // Length is passed in units of w because the transform scales x and y alike by w, which keeps
    // the caps round: 0.4 long and 0.1 wide passes 4. The floor of 1 stops it from asking for less
    // than one width.
    case PartShape::Capsule:
        // Round caps on the first cross axis; the second is squeezed to fit.
        m = makeCapsule(0.5f, std::max(length / w, 1.0f), coarse ? 6 : 10, coarse ? 1 : 3,
                        p.colour);
        m.transform(glm::mat4_cast(turn) * glm::scale(Mat4{1.0f}, Vec3{w, w, d}));
        return m;
    case PartShape::Cylinder:
        m = makeCylinder(0.5f, 0.5f, 1.0f, coarse ? 5 : 8, p.colour);
        break;
    case PartShape::Cone:
        m = makeCone(0.5f, 1.0f, coarse ? 5 : 8, p.colour);
        break;
    }
    // Scaling acts first, while the long axis is still the shape's y; turning first would stretch
    // the wrong axes.
    m.transform(glm::mat4_cast(turn) * glm::scale(Mat4{1.0f}, Vec3{w, length, d}));
    return m;
}

// Round shapes repeat by circumference and length: 0.2 across and 0.8 long gives about 1.57 by 2
// repeats. Small parts keep at least one full repeat.
void scaleUvs(MeshData& m, const PartDescription& p) {
    const float across = (p.size.x + p.size.y + p.size.z - p.size[p.axis]) * 0.5f;
    const Vec2 repeat =
        p.shape == PartShape::Box
            ? Vec2{std::max({p.size.x, p.size.y, p.size.z}) / kSkinTileMetres}
            : Vec2{std::numbers::pi_v<float> * across, p.size[p.axis]} / kSkinTileMetres;
    for (auto& uv : m.uvs) {
        uv *= glm::max(repeat, Vec2{1.0f});
    }
}

} // namespace

std::vector<PartMesh> buildPartMeshes(const ModelDescription& desc, PartDetail detail) {
    std::vector<PartMesh> out;
    out.reserve(desc.parts.size());
    const int head = desc.findPart("head");
    // Whether each part is the head or under it.
    std::vector<bool> inHead(desc.parts.size(), false);
    for (std::size_t i = 0; i < desc.parts.size(); ++i) {
        const PartDescription& p = desc.parts[i];
        inHead[i] = static_cast<int>(i) == head ||
                    (p.parentIndex >= 0 && inHead[static_cast<std::size_t>(p.parentIndex)]);
    }
    for (std::size_t i = 0; i < desc.parts.size(); ++i) {
        const PartDescription& p = desc.parts[i];
        // With scale 0.5 and head scale 1.4, the head's mesh is scaled by 0.7 but its offset by
        // 0.5; a jaw under it uses 0.7 for both.
        const float own = desc.scale * (inHead[i] ? desc.headScale : 1.0f);
        // The head's own pivot sits on the neck, which is not enlarged.
        const bool parentInHead =
            p.parentIndex >= 0 && inHead[static_cast<std::size_t>(p.parentIndex)];
        const float offsetScale = desc.scale * (parentInHead ? desc.headScale : 1.0f);
        PartMesh part;
        part.name = p.name;
        part.parent = p.parentIndex;
        part.offset = p.offset * offsetScale;
        part.rotation = eulerDegrees(p.rotation);
        part.material = p.material;
        MeshData shape = shapeMesh(p, detail);
        if (p.material == "skin") {
            scaleUvs(shape, p);
        }
        part.mesh.append(shape,
                         glm::scale(Mat4{1.0f}, Vec3{own}) * glm::translate(Mat4{1.0f}, p.centre));
        if (desc.shading == Shading::Flat) {
            part.mesh.computeNormals(Shading::Flat);
        }
        out.push_back(std::move(part));
    }
    return out;
}

std::vector<Mat4> partMatrices(const std::vector<PartMesh>& parts,
                               const std::vector<Quat>* localRotations) {
    std::vector<Mat4> world(parts.size(), Mat4{1.0f});
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A given rotation replaces the rest rotation instead of adding to it; parts beyond the
        // end of a short list stay at rest.
        const Quat r = localRotations != nullptr && i < localRotations->size()
                           ? (*localRotations)[i]
                           : parts[i].rotation;
        const Mat4 local = glm::translate(Mat4{1.0f}, parts[i].offset) * glm::mat4_cast(r);
        const int parent = parts[i].parent;
        // A parent's matrix is ready only if its index is lower; any other part is placed as a
        // root.
        world[i] = parent >= 0 && static_cast<std::size_t>(parent) < i
                       ? world[static_cast<std::size_t>(parent)] * local
                       : local;
    }
    return world;
}

MeshData mergeParts(const std::vector<PartMesh>& parts, const std::vector<Quat>* localRotations) {
    const std::vector<Mat4> world = partMatrices(parts, localRotations);
    MeshData m;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        m.append(parts[i].mesh, world[i]);
    }
    return m;
}

float partRadius(const MeshData& mesh) {
    return 0.5f * glm::length(mesh.bounds().size());
}

MeshData rigMesh(const std::vector<PartMesh>& parts, int level) {
    const float smallest = level > 0 && level < kRigLevels ? kRigLevelSmallest[level] : 0.0f;
    const std::vector<Mat4> rest = partMatrices(parts);
    MeshData m;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const MeshData& part = parts[i].mesh;
        if (part.empty() || partRadius(part) < smallest) {
            continue;
        }
        const std::size_t first = m.vertexCount();
        m.append(part, rest[i]);
        // Cuts the list back to the earlier vertices, since the next resize fills only newly added
        // entries; this way every vertex of this part gets its bone. The index i also counts
        // skipped parts, so bone numbers stay the same at each level.
        m.bones.resize(first);
        m.bones.resize(m.vertexCount(), VertexBone{static_cast<std::uint16_t>(i),
                                                   parts[i].material == "skin" ? std::uint16_t{0}
                                                                               : std::uint16_t{1}});
    }
    return m;
}

} // namespace engine
