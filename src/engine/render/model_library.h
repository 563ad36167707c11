#pragma once

#include "engine/core/math.h"
#include "engine/render/generate/model_description.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class MeshLibrary;

// What every copy of one model reference shares: the part tree, each part's mesh name in the
// MeshLibrary ("model:<reference>/<part>"), the rigged meshes by level of detail and the skin
// texture names.
struct RigLayout {
    struct Part {
        std::string name;
        int parent = -1;
        Vec3 offset{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool skinned = false;
        std::string mesh;
        float radius = 0.0f;    // of its mesh's bounding sphere
        Mat4 restInverse{1.0f}; // from model space at rest into the part's own
    };
    // The whole model as one mesh with a bone per part, from full detail down: `mesh`
    // ("rig:<reference>@<level>") leaves out every part with a radius up to `dropped`, and its
    // rounded parts' facets fall up to `facets` inside the full ones (metres at scale 1).
    struct Level {
        std::string mesh;
        float dropped = 0.0f;
        float facets = 0.0f;
    };
    std::vector<Part> parts;
    std::vector<Level> levels;
    std::vector<std::string> skinTextures;
};

// Part-built models ("kind" or "kind:variant") read once from a content folder's models/ and
// kept, with the rig each builds to. A model that fails to load is logged once and then reads as
// missing. The runtime owns one per content folder and provides it as a service; the mesh and
// texture libraries that build model meshes and skins read from it.
class ModelLibrary {
public:
    explicit ModelLibrary(const std::filesystem::path& contentRoot);

    const std::filesystem::path& root() const { return root_; }

    std::shared_ptr<const ModelDescription> get(std::string_view reference);
    // Why get() gave nothing for the reference; empty when it loaded or was never asked for.
    const std::string& error(std::string_view reference) const;

    // The rig of a model, built once; its part meshes go to `meshes` (when given) as it is built.
    // A missing model is logged once and gives null.
    std::shared_ptr<const RigLayout> rig(const std::string& reference, MeshLibrary* meshes);

private:
    struct Entry {
        std::shared_ptr<const ModelDescription> model;
        std::string error;
    };

    std::filesystem::path root_;
    std::map<std::string, Entry, std::less<>> models_;
    std::map<std::string, std::shared_ptr<const RigLayout>, std::less<>> rigs_;
};

} // namespace engine
