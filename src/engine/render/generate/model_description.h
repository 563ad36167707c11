#pragma once

// Part-built models: animals (and the hunters) made of simple shapes in a hierarchy, described in
// content/models/<kind>.json and animated by keyframe clips that address parts by name.
//
// Axes and units: +Y up, +Z forward (the way the animal faces), +X to its right; metres; rotations
// in the files are Euler degrees (applied Z, then X, then Y, as engine::eulerDegrees does).
//
// Part naming scheme, the same for every kind (clips rely on it):
//   body                      root; its pivot is the hips/torso centre
//   neck -> head -> jaw       the jaw's pivot is its hinge under the skull
//   head -> ear_l, ear_r      _l / _r are the animal's own left (-X) and right (+X)
//   leg_fl_upper -> leg_fl_lower   fl front-left, fr front-right, bl back-left, br back-right;
//   leg_fr_upper, leg_bl_upper, leg_br_upper (each with its _lower)
//                             the upper pivot is the shoulder / hip at the top of the leg, the
//                             lower pivot the knee / elbow between the two segments
//   tail_0 -> tail_1 -> tail_2 -> tail_3   chained from the root of the tail backwards
// Extra parts (horns, tusks, antlers, eyes, nose, paws, a gun) may hang anywhere under these.
// A biped (skeleton "biped", the hunters) has the same names, with fl / fr as its arms and bl /
// br as its legs, and no tail.
//
// Each part's pivot sits at `offset` in its parent's frame, turned by `rotation`; its shape is
// centred at `centre` in the part's own frame. At rest every rotation is what the file says.

#include "engine/render/generate/mesh_data.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PartShape { Box, Sphere, Capsule, Cylinder, Cone };
enum class Skeleton { Quadruped, Biped };

struct PartDescription {
    std::string name;
    std::string parent;   // empty for the root (body)
    int parentIndex = -1; // into ModelDescription::parts; parents come before children
    PartShape shape = PartShape::Box;
    Vec3 size{0.1f};     // full extent along the part's x, y, z
    Vec3 offset{0.0f};   // pivot position in the parent's frame
    Vec3 rotation{0.0f}; // Euler degrees at rest
    Vec3 centre{0.0f};   // shape centre relative to the pivot, in the part's frame
    // Which axis a capsule, cylinder or cone runs along (the cone's tip towards the sign):
    // 0 x, 1 y, 2 z, with `axisSign` +1 or -1.
    int axis = 1;
    float axisSign = 1.0f;
    Vec4 colour{1.0f};
    // Renderer material slot: "skin" parts take the model's skin texture (tinted by colour);
    // anything else is vertex colour only. Empty means "plain".
    std::string material;
};

struct SkinDescription {
    std::string name;    // "rosettes", "golden", "dark", ...
    std::string pattern; // generator: "rosettes", "spots", "solid" or "gradient" (skins.h)
    Vec4 base{1.0f};
    Vec4 mark{0.0f, 0.0f, 0.0f, 1.0f};
    std::uint32_t seed = 1;
};

// A named change of the whole model (the cub, the mate): size and head proportion.
struct ModelVariant {
    float scale = 1.0f;
    // Extra scale of the head and everything under it, on top of `scale`.
    float headScale = 1.0f;
};

struct ModelDescription {
    std::string kind;   // file stem: "snow_leopard", "deer", ...
    std::string source; // file it came from, for messages
    Skeleton skeleton = Skeleton::Quadruped;
    float scale = 1.0f;
    float headScale = 1.0f;
    Shading shading = Shading::Flat;
    std::vector<PartDescription> parts;
    std::vector<SkinDescription> skins;
    std::map<std::string, ModelVariant> variants;

    int findPart(std::string_view name) const;
    // A copy with the named variant's scale applied; nullopt when there is no such variant.
    std::optional<ModelDescription> withVariant(std::string_view variant) const;
};

// The parts every model of this skeleton must have, parents before children.
const std::vector<std::string>& requiredParts(Skeleton skeleton);

struct ModelLoadResult {
    std::optional<ModelDescription> model;
    std::string error; // "<file>: part 'head': ..." when model is empty
    explicit operator bool() const { return model.has_value(); }
};

// Parses JSON text; `source` names the file in messages and gives the kind (its stem).
ModelLoadResult parseModelDescription(std::string_view jsonText, const std::string& source);
// Reads and parses a file; a failure is also written to the debug log.
ModelLoadResult loadModelDescription(const std::string& path);
// "kind" or "kind:variant" from <contentDir>/models, read afresh (ModelLibrary keeps them).
ModelLoadResult loadModel(std::string_view reference, const std::string& contentDir);

} // namespace engine
