#pragma once

#include "engine/render/generate/mesh_data.h"
#include "engine/render/generate/model_description.h"

#include <iterator>
#include <string>
#include <vector>

namespace engine {

// One part of a built model, ready to become a scene object under its parent: put it at
// `offset` with `rotation` in the parent's frame and draw `mesh` there (part-local space, pivot
// at the origin, model scale already applied).
struct PartMesh {
    std::string name;
    int parent = -1; // index into the same list; parents come first
    Vec3 offset{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::string material; // "skin" takes the model's skin texture
    MeshData mesh;
};

// Metres of fur one skin texture repeat covers; part uvs are scaled so spots keep one size.
inline constexpr float kSkinTileMetres = 0.4f;

// Coarse: rounded shapes with about a third of the facets, for models seen from afar.
enum class PartDetail { Full, Coarse };
std::vector<PartMesh> buildPartMeshes(const ModelDescription& description,
                                      PartDetail detail = PartDetail::Full);
// Model-space matrix of every part at rest (or with the given local rotations, one per part).
std::vector<Mat4> partMatrices(const std::vector<PartMesh>& parts,
                               const std::vector<Quat>* localRotations = nullptr);
// All parts merged into one mesh in model space: previews, icons, far copies.
MeshData mergeParts(const std::vector<PartMesh>& parts,
                    const std::vector<Quat>* localRotations = nullptr);

// Levels of detail of a rigged model: level i leaves out the parts with a radius under
// kRigLevelSmallest[i] metres (eyes, claws, then ears and tails), which far off cover no pixel;
// the levels after the first are built from coarse parts.
inline constexpr float kRigLevelSmallest[] = {0.0f, 0.05f, 0.12f};
// How far a coarse rounded part's facets fall inside the full one, per metre of its radius.
inline constexpr float kCoarseFacetDepth = 0.14f;
inline constexpr int kRigLevels = static_cast<int>(std::size(kRigLevelSmallest));
// Radius of the sphere round a part mesh's box.
float partRadius(const MeshData& mesh);
// The parts of one level merged at rest in model space, each vertex on the bone of its part (its
// index in `parts`, built with the level's detail); parts without the "skin" material are marked
// plain. A level out of range is level 0.
MeshData rigMesh(const std::vector<PartMesh>& parts, int level = 0);

} // namespace engine
