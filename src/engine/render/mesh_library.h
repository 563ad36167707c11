#pragma once

#include "engine/render/generate/mesh_data.h"
#include "engine/render/name_map.h"
#include "engine/render/render_types.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class ModelLibrary;
class Renderer;

// Meshes by name, generated on first use and shared by everything that draws them.
//   generated  "<name>[:<number>]" from meshGenerators() (mesh_generators.h): "box", "rock:7"
//   models     "model:<kind>[:<variant>]" all parts merged,
//              "model:<kind>[:<variant>]/<part>"
//              "rig:<kind>[:<variant>][@<level>]" all parts at rest with a bone each (ModelRig)
//   your own   anything given to define() (terrain chunks, meshes built in code)
// Without a renderer (headless) the CPU meshes still resolve; gpu() then gives 0.
class MeshLibrary {
public:
    void setRenderer(Renderer* renderer);
    // Where "model:" meshes are read from; without one they are unknown names.
    void setModels(ModelLibrary* models) { models_ = models; }

    // The mesh for a name, or null with one log line per unknown name. With a renderer the CPU
    // copy is let go as soon as the GPU has it (nothing draws from it, and terrain alone is
    // megabytes); asking again then builds a named mesh afresh, uncached, while a mesh given to
    // define() has no copy left (null, with a log line).
    std::shared_ptr<const MeshData> data(std::string_view name);
    // Its box, kept when the CPU copy goes; invalid for an unknown name.
    Bounds bounds(std::string_view name);
    // Its GPU copy, made on first use; 0 when headless or unknown.
    MeshId gpu(std::string_view name);
    // Adds or replaces a named mesh; with a renderer it goes to the GPU at once.
    void define(const std::string& name, MeshData mesh);
    bool contains(std::string_view name) const;
    // A named mesh generated elsewhere (a loader's worker): kept as if made here, and ignored
    // when the name is known already.
    void offer(const std::string& name, MeshData mesh);
    // Changes whenever a GPU id handed out before may have gone stale (for callers that cache).
    std::uint64_t generation() const { return generation_; }
    // Forgets a mesh and frees its GPU copy; a later use generates it again if it has a name.
    void remove(const std::string& name);

private:
    struct Entry {
        std::shared_ptr<const MeshData> data; // until the GPU has it; always when headless
        Bounds bounds;
        MeshId gpu = 0;
        bool failed = false;
    };
    Entry& entry(std::string_view name);
    void upload(std::string_view name, Entry& e);

    Renderer* renderer_ = nullptr;
    ModelLibrary* models_ = nullptr;
    std::uint64_t generation_ = 1;
    NameMap<Entry> entries_;
};

class LoadWork;
// Asks `work` to have each named mesh made and on the GPU before a scene goes live: generated
// meshes on a worker, model parts on the main thread, each upload a step. Names the library
// has already, or this load asked for before, cost nothing.
void warmMeshes(LoadWork& work, MeshLibrary& meshes, const std::vector<std::string>& names);

// Builds a named mesh without caching; nullopt (no log) when the name means nothing. "model:"
// names are read from `models`.
std::optional<MeshData> generateNamedMesh(std::string_view name, ModelLibrary* models = nullptr);

} // namespace engine
