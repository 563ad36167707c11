/*
 * Loads model descriptions on first request and turns them into shared rig layouts. rig() gets the
 * description through get(), builds its part meshes, works out which levels of detail are worth
 * having and defines their meshes in the library it is given. Both maps store failures as null
 * entries, so a bad reference is neither tried nor logged again by the same lookup.
 */
#include "engine/render/model_library.h"

#include "engine/core/log.h"
#include "engine/render/generate/part_meshes.h"
#include "engine/render/mesh_library.h"

#include <algorithm>

namespace engine {

ModelLibrary::ModelLibrary(const std::filesystem::path& contentRoot) : root_(contentRoot) {}

std::shared_ptr<const ModelDescription> ModelLibrary::get(std::string_view reference) {
    if (auto it = models_.find(reference); it != models_.end()) {
        return it->second.model;
    }
    Entry entry;
    // Without a colon, find() gives npos and the whole reference is the kind; "wolf:grey" gives
    // "wolf".
    const std::string kind(reference.substr(0, reference.find(':')));
    if (kind.empty() || kind.find_first_of("/\\") != std::string::npos || kind == "..") {
        entry.error = "'" + std::string(reference) + "' is not a valid model name";
        log("Model not loaded: " + entry.error);
    } else {
        ModelLoadResult loaded = loadModel(reference, root_.string());
        if (loaded) {
            entry.model = std::make_shared<const ModelDescription>(std::move(*loaded.model));
        }
        entry.error = std::move(loaded.error);
    }
    return models_.emplace(std::string(reference), std::move(entry)).first->second.model;
}

const std::string& ModelLibrary::error(std::string_view reference) const {
    static const std::string none;
    auto it = models_.find(reference);
    return it == models_.end() ? none : it->second.error;
}

std::shared_ptr<const RigLayout> ModelLibrary::rig(const std::string& reference,
                                                   MeshLibrary* meshes) {
    if (auto it = rigs_.find(reference); it != rigs_.end()) {
        return it->second;
    }
    std::shared_ptr<const ModelDescription> model = get(reference);
    if (!model) {
        const std::string& why = error(reference);
        log("ModelRig: no model '" + reference + "'" + (why.empty() ? "" : ": " + why));
        rigs_.emplace(reference, nullptr);
        return nullptr;
    }
    auto layout = std::make_shared<RigLayout>();
    std::vector<PartMesh> parts = buildPartMeshes(*model);
    const std::vector<Mat4> rest = partMatrices(parts);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Fields are copied rather than moved, because rigMesh() reads the parts again below.
        PartMesh& p = parts[i];
        RigLayout::Part part{p.name,
                             p.parent,
                             p.offset,
                             p.rotation,
                             p.material == "skin",
                             "model:" + reference + "/" + p.name,
                             p.mesh.empty() ? 0.0f : partRadius(p.mesh),
                             glm::inverse(rest[i])};
        layout->parts.push_back(std::move(part));
    }
    // A coarse level that leaves out no more parts than the one before it is not worth a mesh.
    std::size_t leftOut = 0;
    for (int level = 0; level < kRigLevels; ++level) {
        std::size_t count = 0;
        float dropped = 0.0f, kept = 0.0f;
        for (const RigLayout::Part& p : layout->parts) {
            // A part with no mesh has radius 0 and does not count as left out.
            if (p.radius > 0.0f && p.radius < kRigLevelSmallest[level]) {
                ++count;
                dropped = std::max(dropped, p.radius);
            } else {
                kept = std::max(kept, p.radius);
            }
        }
        // Levels 0 and 1 are always kept; a later one must leave out more parts than the last
        // level kept. If levels 0 to 3 leave out 0, 2, 2 and 5 parts, level 2 is skipped and the
        // names end in @0, @1 and @3.
        if (level <= 1 || count > leftOut) {
            // The facet depth grows with the largest part still drawn, and is 0 for level 0, which
            // uses the full-detail parts.
            layout->levels.push_back({"rig:" + reference + "@" + std::to_string(level), dropped,
                                      level > 0 ? kept * kCoarseFacetDepth : 0.0f});
            leftOut = count;
        }
    }
    // The rigged meshes are made from the parts at hand rather than built again by name; the
    // parts' own meshes are only made if something asks for them.
    if (meshes != nullptr) {
        std::vector<PartMesh> coarse;
        for (const RigLayout::Level& l : layout->levels) {
            if (meshes->contains(l.mesh)) {
                continue;
            }
            // The level number is read back from the name because skipped levels make it differ
            // from the position in the list: above, @3 sits at position 2.
            const int level = std::stoi(l.mesh.substr(l.mesh.rfind('@') + 1));
            // Coarse parts are built when the first missing coarse level needs them, then reused
            // for the others.
            if (level > 0 && coarse.empty()) {
                coarse = buildPartMeshes(*model, PartDetail::Coarse);
            }
            meshes->define(l.mesh, rigMesh(level > 0 ? coarse : parts, level));
        }
    }
    const std::string kind = reference.substr(0, reference.find(':'));
    for (const SkinDescription& s : model->skins) {
        // Skin names use the kind alone, so variants of one kind share the same texture names.
        layout->skinTextures.push_back("skin:" + kind + ":" + s.name);
    }
    rigs_.emplace(reference, layout);
    return layout;
}

} // namespace engine
