/*
 * Turns mesh names into mesh data and keeps one entry per name, with its bounds, CPU copy and GPU
 * id. generateNamedMesh() sorts a name by prefix into a model, a rig or a generator with a number;
 * entry() calls it on first use, and upload() later swaps the CPU copy for a GPU one. A failed
 * name keeps its entry, so asking again neither builds nor logs it anew. warmMeshes() does this
 * work ahead of use, and generation_ tells callers when to drop cached ids.
 */
#include "engine/render/mesh_library.h"

#include "engine/core/load_work.h"
#include "engine/core/log.h"
#include "engine/render/generate/part_meshes.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/model_library.h"
#include "engine/render/renderer.h"

#include <charconv>

namespace engine {

namespace {

// "rock:12" -> ("rock", 12); no or bad argument gives `fallback`.
std::pair<std::string_view, int> splitArgument(std::string_view name, int fallback) {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        return {name, fallback};
    }
    int value = fallback;
    const std::string_view arg = name.substr(colon + 1);
    const auto result = std::from_chars(arg.data(), arg.data() + arg.size(), value);
    // from_chars() stops at the first character it can't use, so the end is checked as well:
    // "rock:12" gives 12, while "rock:", "rock:12x" and a number too big for an int give an empty
    // name.
    if (result.ec != std::errc{} || result.ptr != arg.data() + arg.size()) {
        return {std::string_view{}, fallback}; // unusable argument: not a known name
    }
    return {name.substr(0, colon), value};
}

std::optional<MeshData> modelMesh(std::string_view name, ModelLibrary* models) {
    const std::size_t slash = name.find('/');
    // Without a slash this is the whole name, since substr() takes npos as "to the end".
    const std::string_view reference = name.substr(0, slash);
    const std::shared_ptr<const ModelDescription> model =
        models != nullptr ? models->get(reference) : nullptr;
    if (!model) {
        return std::nullopt;
    }
    const std::vector<PartMesh> parts = buildPartMeshes(*model);
    if (slash == std::string_view::npos) {
        return mergeParts(parts);
    }
    const std::string_view part = name.substr(slash + 1);
    for (const PartMesh& p : parts) {
        if (p.name == part) {
            return p.mesh;
        }
    }
    return std::nullopt;
}

// "rig:<reference>[@<level>]": the model's parts in one mesh drawn with bones.
std::optional<MeshData> rigLevelMesh(std::string_view name, ModelLibrary* models) {
    const std::size_t at = name.rfind('@');
    int level = 0;
    if (at != std::string_view::npos) {
        const std::string_view arg = name.substr(at + 1);
        const auto result = std::from_chars(arg.data(), arg.data() + arg.size(), level);
        // Levels run from 0 to kRigLevels - 1; "@", "@-1" and "@1x" all give no mesh.
        if (result.ec != std::errc{} || result.ptr != arg.data() + arg.size() || level < 0 ||
            level >= kRigLevels) {
            return std::nullopt;
        }
    }
    const std::shared_ptr<const ModelDescription> model =
        models != nullptr ? models->get(name.substr(0, at)) : nullptr;
    if (!model) {
        return std::nullopt;
    }
    return rigMesh(buildPartMeshes(*model, level > 0 ? PartDetail::Coarse : PartDetail::Full),
                   level);
}

} // namespace

std::optional<MeshData> generateNamedMesh(std::string_view name, ModelLibrary* models) {
    if (name.starts_with("model:")) {
        return modelMesh(name.substr(6), models);
    }
    if (name.starts_with("rig:")) {
        return rigLevelMesh(name.substr(4), models);
    }
    const auto [base, arg] = splitArgument(name, 0);
    if (const MeshGenerator* generate = meshGenerators().find(base)) {
        return (*generate)(arg);
    }
    return std::nullopt;
}

void MeshLibrary::setRenderer(Renderer* renderer) {
    if (renderer == renderer_) {
        return;
    }
    // GPU copies belong to the old renderer; new ones are made on demand. A mesh that lived
    // only there is forgotten: a named one is built again on its next use.
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        // renderer_ is still the old renderer in this loop, so it must be alive when the new one
        // is set.
        if (renderer_ != nullptr && e.gpu != 0) {
            renderer_->destroyMesh(e.gpu);
        }
        e.gpu = 0;
        // No failure and no data marks a mesh that was on the GPU only. One given to define() is
        // lost here and has to be defined again.
        it = !e.failed && e.data == nullptr ? entries_.erase(it) : std::next(it);
    }
    renderer_ = renderer;
    ++generation_;
}

void MeshLibrary::upload(std::string_view name, Entry& e) {
    // An entry that is done or failed falls out here, so gpu() can call this on each request.
    if (renderer_ == nullptr || e.failed || e.gpu != 0 || e.data == nullptr) {
        return;
    }
    e.gpu = renderer_->createMesh(*e.data);
    if (e.gpu == 0) {
        log("MeshLibrary: mesh '" + std::string(name) + "' did not go to the GPU");
        // Stops later gpu() calls from trying again. The CPU copy goes in this case too, but the
        // bounds stay.
        e.failed = true;
    }
    e.data.reset();
}

MeshLibrary::Entry& MeshLibrary::entry(std::string_view name) {
    auto it = entries_.find(name);
    if (it != entries_.end()) {
        return it->second;
    }
    Entry e;
    std::optional<MeshData> made = generateNamedMesh(name, models_);
    if (made && !made->empty()) {
        // Must come before the move below, which empties the mesh.
        e.bounds = made->bounds();
        e.data = std::make_shared<const MeshData>(std::move(*made));
    } else {
        log("MeshLibrary: no mesh named '" + std::string(name) + "'");
        e.failed = true;
    }
    return entries_.emplace(std::string(name), std::move(e)).first->second;
}

std::shared_ptr<const MeshData> MeshLibrary::data(std::string_view name) {
    Entry& e = entry(name);
    // A failed entry returns its null data without another log line. Past this point the mesh is
    // on the GPU only.
    if (e.data != nullptr || e.failed) {
        return e.data;
    }
    std::optional<MeshData> made = generateNamedMesh(name, models_);
    if (!made) {
        log("MeshLibrary: mesh '" + std::string(name) + "' is kept on the GPU only");
        return nullptr;
    }
    return std::make_shared<const MeshData>(std::move(*made));
}

Bounds MeshLibrary::bounds(std::string_view name) {
    return entry(name).bounds;
}

MeshId MeshLibrary::gpu(std::string_view name) {
    Entry& e = entry(name);
    upload(name, e);
    return e.gpu;
}

void MeshLibrary::offer(const std::string& name, MeshData mesh) {
    // The first entry for a name wins, even a failed one, so a mesh made here while a worker was
    // busy is not replaced.
    if (entries_.find(name) != entries_.end()) {
        return;
    }
    if (mesh.empty()) {
        log("MeshLibrary: no mesh named '" + name + "'");
    }
    Entry e;
    e.failed = mesh.empty();
    if (!e.failed) {
        e.bounds = mesh.bounds();
        e.data = std::make_shared<const MeshData>(std::move(mesh));
    }
    entries_.emplace(name, std::move(e));
}

void warmMeshes(LoadWork& work, MeshLibrary& meshes, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name.empty() || meshes.contains(name) || !work.firstAsk("mesh:" + name)) {
            continue;
        }
        if (name.starts_with("model:")) {
            // The model library is the main thread's.
            work.onMain("meshes", [&meshes, name] { meshes.gpu(name); });
            continue;
        }
        // Shared by the two steps: the worker fills it and the follow-up moves it out. If nothing
        // was made it stays empty, and offer() records a failure.
        auto made = std::make_shared<MeshData>();
        work.onWorker(
            "meshes",
            [made, name] {
                // Generates without going through `meshes`, so the worker does not touch the
                // library's table.
                if (auto m = generateNamedMesh(name)) {
                    *made = std::move(*m);
                }
            },
            [&meshes, made, name](LoadWork& then) {
                meshes.offer(name, std::move(*made));
                // `meshes` is captured by reference, so the library must outlive the queued work.
                then.onMain("uploads", [&meshes, name] { meshes.gpu(name); });
            });
    }
}

void MeshLibrary::define(const std::string& name, MeshData mesh) {
    Entry& e = entries_[name];
    // The old GPU copy has to be freed before the reset below wipes its id.
    if (renderer_ != nullptr && e.gpu != 0) {
        renderer_->destroyMesh(e.gpu);
    }
    ++generation_;
    // Also clears an earlier failure, so a name once unknown can still be defined.
    e = Entry{};
    // The previous mesh is already gone, so a bad replacement leaves the name failed.
    if (mesh.empty() || !mesh.valid()) {
        log("MeshLibrary: mesh '" + name + "' is empty or inconsistent");
        e.failed = true;
        return;
    }
    e.bounds = mesh.bounds();
    e.data = std::make_shared<const MeshData>(std::move(mesh));
    upload(name, e);
}

void MeshLibrary::remove(const std::string& name) {
    const auto it = entries_.find(name);
    if (it == entries_.end()) {
        // Nothing was freed, so generation_ stays and callers keep their cached ids.
        return;
    }
    if (renderer_ != nullptr && it->second.gpu != 0) {
        renderer_->destroyMesh(it->second.gpu);
    }
    entries_.erase(it);
    ++generation_;
}

// Looks without generating: a name that could be made but has not been used yet gives false.
bool MeshLibrary::contains(std::string_view name) const {
    const auto it = entries_.find(name);
    return it != entries_.end() && !it->second.failed;
}

} // namespace engine
